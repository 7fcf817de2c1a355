/*
 * Works out the look of rules, warnings, panes, popups and menus from the skin and a few settings,
 * as plain values. Nothing is kept between calls, so callers ask again when the skin or a setting
 * changes.
 */
#include "theme/Surfaces.h"

#include "look/SkinMetrics.h"

#include <algorithm>

namespace rz {

RuleLook ruleLook(Skin skin, bool hasOwnColour) {
    if (hasOwnColour) {
        return {nullptr, 1};
    }
    if (skin == Skin::paper) {
        return {&Palette::paneRule, 1};
    }
    return {&Palette::rule, 0.5};
}

WarningSplit splitWarning(const QString& text) {
    // "No match. Try again." stops at 8, giving "No match. " and "Try again."; the blank stays
    // with the head, so both parts joined restore the text. A full stop at the very end has no
    // blank after it, so a single sentence is all head.
    const qsizetype stop = text.indexOf(QStringLiteral(". "));
    if (stop < 0) {
        return {text, QString()};
    }
    return {text.left(stop + 2), text.mid(stop + 2)};
}

WarningNoteLook warningNoteLook(Skin skin) {
    const bool glass = skin == Skin::glass;
    WarningNoteLook look;
    look.head = {FontFace::sans, 12.5, glass ? FontWeight::semibold : FontWeight::medium, 0, false};
    look.tail = {FontFace::sans, 12.5, FontWeight::regular, 0, false};
    look.radius = glass ? 12 : 3;
    return look;
}

// Arabic in a left-to-right application gives 80, and so does French in a right-to-left one. Only
// the bare code "ar" counts as right-to-left.
double windowButtonsClearance(const QString& languageCode, bool applicationRightToLeft) {
    const bool languageRightToLeft = languageCode == QStringLiteral("ar");
    return languageRightToLeft != applicationRightToLeft ? 80 : 0;
}

WindowGroundLook windowGroundLook(Skin skin, bool reduceTransparency) {
    WindowGroundLook look;
    look.translucent = SkinMetrics::of(skin).translucentWindow && !reduceTransparency;
    // Follows the result above rather than the skin, so reduced transparency also brings the solid
    // ground.
    look.fill = look.translucent ? &Palette::ground : &Palette::solidGround;
    return look;
}

PaneGapLook paneGapLook(Skin skin) {
    const SkinMetrics metrics = SkinMetrics::of(skin);
    PaneGapLook look;
    look.gap = metrics.panesFloat;
    look.width = metrics.panesFloat ? metrics.paneGap : 0;
    // Filled in even where panes float; `gap` tells which of the two to draw.
    look.rule = ruleLook(skin, false);
    return look;
}

PopupLook popupLook(Skin skin) {
    PopupLook look;
    look.radius = SkinMetrics::of(skin).cardRadius;
    return look;
}

MenuLook menuLook(Skin skin) {
    const SkinMetrics metrics = SkinMetrics::of(skin);
    MenuLook look;
    look.card = popupLook(skin);
    // Replaces the popup's radius, so it must come after it. The skin's radius is capped: 12
    // becomes 8, while 3 stays 3.
    look.card.radius = std::min(metrics.cardRadius, 8.0);
    look.itemRadius = std::min(metrics.rowRadius, 5.0);
    look.title = TextStyle{.face = FontFace::sans, .size = 13};
    look.shortcut = TextStyle{.face = FontFace::sans, .size = 12};
    return look;
}

} // namespace rz
