#pragma once

#include "theme/ThemeStore.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace rz {

// The shared components' looks for QML, known there as `Looks`: each call
// takes the theme's skin and palette (so a binding that makes it is evaluated
// again when either changes) and the component's own state, and answers a
// map of sizes, colours and fonts ready to bind. Kinds, rules and tones are
// their lower-case names ("primary", "strong", "amber"); the skin is
// "paper" or "glass".
class ComponentLooks : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // {contentPaddingH, contentPaddingV, insetH, insetV, background, plate,
    //  plateRadius, plateFill, plateBorder, separator, separatorVisible}
    Q_INVOKABLE QVariantMap rowChrome(const QString& skin, const rz::ThemePalette& palette,
                                      bool selected, const QString& rule, bool compact) const;

    // {text, font}: the caller colours a kicker.
    Q_INVOKABLE QVariantMap kicker(const QString& skin, const QString& text, qreal size,
                                   qreal tracking) const;
    // {text, font, color}
    Q_INVOKABLE QVariantMap sectionLabel(const QString& skin, const rz::ThemePalette& palette,
                                         const QString& text) const;
    // {font, paddingH, paddingV, radius, background, foreground}
    Q_INVOKABLE QVariantMap chip(const QString& skin, const rz::ThemePalette& palette,
                                 const QString& tone, bool mono) const;
    // A shortcut as its key cap writes it (keyCapText).
    Q_INVOKABLE QString keyCap(const QString& key) const;
    // {text, font, color, opacity}
    Q_INVOKABLE QVariantMap kbd(const QString& skin, const rz::ThemePalette& palette,
                                const QString& key, bool onAccent) const;

    // {height, radius, paddingH, font, foreground, fill, fillTop, gradient,
    //  border, borderVisible, shadowColor, shadowRadius, shadowDown, opacity,
    //  pointingHand}
    Q_INVOKABLE QVariantMap button(const QString& skin, const rz::ThemePalette& palette,
                                   const QString& kind, qreal height, bool hovered, bool pressed,
                                   bool enabled) const;
    // {visible, inset, radius, fill, pointingHand}
    Q_INVOKABLE QVariantMap hoverPlate(const QString& skin, const rz::ThemePalette& palette,
                                       qreal inset, qreal cornerRadius, bool hovered,
                                       bool enabled) const;
    // {plainText, font, opacity, plate: {…}, button: {…}}
    Q_INVOKABLE QVariantMap barButton(const QString& skin, const rz::ThemePalette& palette,
                                      const QString& kind, bool hovered, bool pressed,
                                      bool enabled) const;
    // {height, radius, paddingH, font, foreground, fill, shadowColor,
    //  shadowRadius, shadowDown}
    Q_INVOKABLE QVariantMap barMenuLabel(const QString& skin, const rz::ThemePalette& palette,
                                         const QString& kind) const;
    // {font, color, underline, paddingBottom, opacity, plate: {…}}; `colour`
    // is the caller's own link colour or undefined.
    Q_INVOKABLE QVariantMap link(const QString& skin, const rz::ThemePalette& palette, bool active,
                                 const QVariant& colour, bool hovered, bool pressed,
                                 bool enabled) const;
    // {opacity, plate: {…}}
    Q_INVOKABLE QVariantMap plainTextButton(const QString& skin, const rz::ThemePalette& palette,
                                            qreal inset, bool hovered, bool pressed,
                                            bool enabled) const;

    // {paddingH, paddingV, radius, fill, border, borderWidth}
    Q_INVOKABLE QVariantMap field(const QString& skin, const rz::ThemePalette& palette,
                                  bool tracksFocus, bool compact, bool focused) const;
    // {height, paddingH, spacing, radius, fill, border, font, color,
    //  chevronSize, chevronColor, pointingHand}
    Q_INVOKABLE QVariantMap picker(const QString& skin, const rz::ThemePalette& palette, bool mono,
                                   bool hovered, bool enabled) const;
    // The index of the first option ([{value, label}]) whose value is the
    // selection, or -1.
    Q_INVOKABLE int pickerIndex(const QVariantList& options, const QVariant& selection) const;

    // {color, thickness}; `colour` is the caller's own or undefined.
    Q_INVOKABLE QVariantMap rule(const QString& skin, const rz::ThemePalette& palette,
                                 const QVariant& colour) const;
    // {styledText (rich text of the escaped head and tail), head, tail, headFont, tailFont, color,
    // symbolColor, background, radius,
    //  paddingH, paddingV, spacing, lineSpacing}
    Q_INVOKABLE QVariantMap warningNote(const QString& skin, const rz::ThemePalette& palette,
                                        const QString& text) const;
    Q_INVOKABLE qreal windowButtonsClearance(const QString& languageCode,
                                             bool applicationRightToLeft) const;
    // {translucent, fill}
    Q_INVOKABLE QVariantMap windowGround(const QString& skin, const rz::ThemePalette& palette,
                                         bool reduceTransparency) const;
    // {gap, width, color, thickness}
    Q_INVOKABLE QVariantMap paneGap(const QString& skin, const rz::ThemePalette& palette) const;

    // {fill, border, text, radius}: the opaque card of a sheet or a tooltip.
    Q_INVOKABLE QVariantMap popup(const QString& skin, const rz::ThemePalette& palette) const;
    // {fill, border, radius, padding, minimumWidth, itemPaddingH, itemPaddingV,
    //  itemRadius, spacing, shortcutGap, arrowSize, titleFont, shortcutFont, text,
    //  disabledText, shortcut, disabledShortcut, highlight}
    Q_INVOKABLE QVariantMap menu(const QString& skin, const rz::ThemePalette& palette) const;
    // A menu item's shortcut as this desktop writes it ("Ctrl+Shift+O"): from
    // a key sequence in portable text or a standard key; empty for none.
    Q_INVOKABLE QString shortcutText(const QVariant& shortcut) const;
};

} // namespace rz
