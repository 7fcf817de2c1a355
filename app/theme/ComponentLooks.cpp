#include "theme/ComponentLooks.h"

#include "theme/ButtonStyles.h"
#include "theme/FieldStyles.h"
#include "theme/LabelStyles.h"
#include "theme/RowChrome.h"
#include "theme/Surfaces.h"

#include <QFont>
#include <QKeySequence>

namespace rz {

namespace {

Skin skinNamed(const QString& name) {
    return skinFromRaw(name.toStdString()).value_or(Skin::glass);
}

ButtonKind buttonKindNamed(const QString& name) {
    if (name == QStringLiteral("primary")) {
        return ButtonKind::primary;
    }
    if (name == QStringLiteral("accent")) {
        return ButtonKind::accent;
    }
    return ButtonKind::secondary;
}

RowRule rowRuleNamed(const QString& name) {
    if (name == QStringLiteral("strong")) {
        return RowRule::strong;
    }
    if (name == QStringLiteral("none")) {
        return RowRule::none;
    }
    return RowRule::light;
}

QColor roleColour(const ThemePalette& palette, PaletteRole role, double opacity = 1) {
    if (role == nullptr) {
        return QColor(Qt::transparent);
    }
    RGBA colour = palette.palette().*role;
    colour.a *= opacity;
    return ThemePalette::colour(colour);
}

int qtWeight(FontWeight weight) {
    switch (weight) {
    case FontWeight::regular:
        return QFont::Normal;
    case FontWeight::medium:
        return QFont::Medium;
    case FontWeight::semibold:
        return QFont::DemiBold;
    }
    return QFont::Normal;
}

QFont styledFont(Skin skin, const TextStyle& style) {
    const ThemeFonts fonts(skin);
    QFont font = style.face == FontFace::mono ? fonts.mono(style.size, qtWeight(style.weight))
                                              : fonts.sans(style.size, qtWeight(style.weight));
    if (style.tracking != 0) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, style.tracking);
    }
    return font;
}

QVariantMap plateMap(const ThemePalette& palette, const HoverPlateLook& look) {
    return {{QStringLiteral("visible"), look.visible},
            {QStringLiteral("inset"), look.inset},
            {QStringLiteral("radius"), look.radius},
            {QStringLiteral("fill"), roleColour(palette, look.fill, look.opacity)},
            {QStringLiteral("pointingHand"), look.pointingHand}};
}

QVariantMap buttonMap(Skin skin, const ThemePalette& palette, const ButtonLook& look) {
    return {
        {QStringLiteral("height"), look.height},
        {QStringLiteral("radius"), look.radius},
        {QStringLiteral("paddingH"), look.paddingH},
        {QStringLiteral("font"), styledFont(skin, look.text)},
        {QStringLiteral("foreground"), roleColour(palette, look.foreground)},
        {QStringLiteral("fill"), roleColour(palette, look.fill)},
        {QStringLiteral("fillTop"), roleColour(palette, look.fillTop ? look.fillTop : look.fill)},
        {QStringLiteral("gradient"), look.fillTop != nullptr},
        {QStringLiteral("border"), roleColour(palette, look.border)},
        {QStringLiteral("borderVisible"), look.border != nullptr},
        {QStringLiteral("shadowColor"),
         roleColour(palette, look.shadow.colour, look.shadow.opacity)},
        {QStringLiteral("shadowRadius"), look.shadow.radius},
        {QStringLiteral("shadowDown"), look.shadow.down},
        {QStringLiteral("opacity"), look.opacity},
        {QStringLiteral("pointingHand"), look.pointingHand}};
}

} // namespace

QVariantMap ComponentLooks::rowChrome(const QString& skin, const ThemePalette& palette,
                                      bool selected, const QString& rule, bool compact) const {
    const RowChromeLook look =
        rowChromeLook(skinNamed(skin), selected, rowRuleNamed(rule), compact);
    return {{QStringLiteral("contentPaddingH"), look.contentPaddingH},
            {QStringLiteral("contentPaddingV"), look.contentPaddingV},
            {QStringLiteral("insetH"), look.insetH},
            {QStringLiteral("insetV"), look.insetV},
            {QStringLiteral("background"), roleColour(palette, look.background)},
            {QStringLiteral("plate"), look.plate},
            {QStringLiteral("plateRadius"), look.plateRadius},
            {QStringLiteral("plateFill"), roleColour(palette, &Palette::primary, 0.13)},
            {QStringLiteral("plateBorder"), roleColour(palette, &Palette::primary, 0.55)},
            {QStringLiteral("separator"), roleColour(palette, look.separator)},
            {QStringLiteral("separatorVisible"), look.separator != nullptr}};
}

QVariantMap ComponentLooks::kicker(const QString& skin, const QString& text, qreal size,
                                   qreal tracking) const {
    const Skin drawn = skinNamed(skin);
    const TextStyle style = kickerStyle(drawn, size, tracking, text);
    return {{QStringLiteral("text"), shownLabelText(style, text)},
            {QStringLiteral("font"), styledFont(drawn, style)}};
}

QVariantMap ComponentLooks::sectionLabel(const QString& skin, const ThemePalette& palette,
                                         const QString& text) const {
    const Skin drawn = skinNamed(skin);
    const TextStyle style = sectionLabelStyle(drawn, text);
    return {{QStringLiteral("text"), shownLabelText(style, text)},
            {QStringLiteral("font"), styledFont(drawn, style)},
            {QStringLiteral("color"), roleColour(palette, &Palette::textSecondary)}};
}

QVariantMap ComponentLooks::chip(const QString& skin, const ThemePalette& palette,
                                 const QString& tone, bool mono) const {
    const Skin drawn = skinNamed(skin);
    const ChipLook look = chipLook(drawn, mono);
    return {{QStringLiteral("font"), styledFont(drawn, look.text)},
            {QStringLiteral("paddingH"), look.paddingH},
            {QStringLiteral("paddingV"), look.paddingV},
            {QStringLiteral("radius"), look.radius},
            {QStringLiteral("background"), palette.chipBackground(tone)},
            {QStringLiteral("foreground"), palette.chipForeground(tone)}};
}

QString ComponentLooks::keyCap(const QString& key) const {
    return keyCapText(key);
}

QVariantMap ComponentLooks::kbd(const QString& skin, const ThemePalette& palette,
                                const QString& key, bool onAccent) const {
    const KbdLook look = kbdLook(onAccent);
    return {{QStringLiteral("text"), keyCapText(key)},
            {QStringLiteral("font"), styledFont(skinNamed(skin), look.text)},
            {QStringLiteral("color"), roleColour(palette, look.colour)},
            {QStringLiteral("opacity"), look.opacity}};
}

QVariantMap ComponentLooks::button(const QString& skin, const ThemePalette& palette,
                                   const QString& kind, qreal height, bool hovered, bool pressed,
                                   bool enabled) const {
    const Skin drawn = skinNamed(skin);
    const ButtonLook look =
        paperButtonLook(drawn, buttonKindNamed(kind), height, {hovered, pressed, enabled});
    return buttonMap(drawn, palette, look);
}

QVariantMap ComponentLooks::hoverPlate(const QString& skin, const ThemePalette& palette,
                                       qreal inset, qreal cornerRadius, bool hovered,
                                       bool enabled) const {
    return plateMap(
        palette, hoverPlateLook(skinNamed(skin), inset, cornerRadius, {hovered, false, enabled}));
}

QVariantMap ComponentLooks::barButton(const QString& skin, const ThemePalette& palette,
                                      const QString& kind, bool hovered, bool pressed,
                                      bool enabled) const {
    const Skin drawn = skinNamed(skin);
    const BarButtonLook look =
        barButtonLook(drawn, buttonKindNamed(kind), {hovered, pressed, enabled});
    return {{QStringLiteral("plainText"), look.plainText},
            {QStringLiteral("font"), styledFont(drawn, look.text)},
            {QStringLiteral("opacity"), look.opacity},
            {QStringLiteral("plate"), plateMap(palette, look.plate)},
            {QStringLiteral("button"), buttonMap(drawn, palette, look.button)}};
}

QVariantMap ComponentLooks::barMenuLabel(const QString& skin, const ThemePalette& palette,
                                         const QString& kind) const {
    const Skin drawn = skinNamed(skin);
    const BarMenuLabelLook look = barMenuLabelLook(drawn, buttonKindNamed(kind));
    return {{QStringLiteral("height"), look.height},
            {QStringLiteral("radius"), look.radius},
            {QStringLiteral("paddingH"), look.paddingH},
            {QStringLiteral("font"), styledFont(drawn, look.text)},
            {QStringLiteral("foreground"), roleColour(palette, look.foreground)},
            {QStringLiteral("fill"), roleColour(palette, look.fill)},
            {QStringLiteral("shadowColor"),
             roleColour(palette, look.shadow.colour, look.shadow.opacity)},
            {QStringLiteral("shadowRadius"), look.shadow.radius},
            {QStringLiteral("shadowDown"), look.shadow.down}};
}

QVariantMap ComponentLooks::link(const QString& skin, const ThemePalette& palette, bool active,
                                 const QVariant& colour, bool hovered, bool pressed,
                                 bool enabled) const {
    const Skin drawn = skinNamed(skin);
    const QColor own = colour.value<QColor>();
    const bool hasOwn = colour.isValid() && !colour.isNull() && own.isValid();
    const LinkLook look = underlineLinkLook(drawn, active, hasOwn, {hovered, pressed, enabled});
    return {{QStringLiteral("font"), styledFont(drawn, look.text)},
            {QStringLiteral("color"), look.useOwnColour ? own : roleColour(palette, look.colour)},
            {QStringLiteral("underline"), look.underline},
            {QStringLiteral("paddingBottom"), look.paddingBottom},
            {QStringLiteral("opacity"), look.opacity},
            {QStringLiteral("plate"), plateMap(palette, look.plate)}};
}

QVariantMap ComponentLooks::plainTextButton(const QString& skin, const ThemePalette& palette,
                                            qreal inset, bool hovered, bool pressed,
                                            bool enabled) const {
    const HoverPlateLook plate = hoverPlateLook(
        skinNamed(skin), inset, plainTextButtonPlateRadius(inset), {hovered, pressed, enabled});
    return {{QStringLiteral("opacity"), textControlOpacity(pressed)},
            {QStringLiteral("plate"), plateMap(palette, plate)}};
}

QVariantMap ComponentLooks::field(const QString& skin, const ThemePalette& palette,
                                  bool tracksFocus, bool compact, bool focused) const {
    const FieldBoxLook look = fieldBoxLook(skinNamed(skin), tracksFocus, compact, focused);
    return {{QStringLiteral("paddingH"), look.paddingH},
            {QStringLiteral("paddingV"), look.paddingV},
            {QStringLiteral("radius"), look.radius},
            {QStringLiteral("fill"), roleColour(palette, look.fill)},
            {QStringLiteral("border"), roleColour(palette, look.border)},
            {QStringLiteral("borderWidth"), look.borderWidth}};
}

QVariantMap ComponentLooks::picker(const QString& skin, const ThemePalette& palette, bool mono,
                                   bool hovered, bool enabled) const {
    const Skin drawn = skinNamed(skin);
    const PickerLook look = pickerLook(drawn, mono, {hovered, false, enabled});
    return {{QStringLiteral("height"), look.height},
            {QStringLiteral("paddingH"), look.paddingH},
            {QStringLiteral("spacing"), look.spacing},
            {QStringLiteral("radius"), look.box.radius},
            {QStringLiteral("fill"), roleColour(palette, look.box.fill)},
            {QStringLiteral("border"), roleColour(palette, look.box.border)},
            {QStringLiteral("borderWidth"), look.box.borderWidth},
            {QStringLiteral("font"), styledFont(drawn, look.label)},
            {QStringLiteral("color"), roleColour(palette, &Palette::text)},
            {QStringLiteral("chevronSize"), look.chevron.size},
            {QStringLiteral("chevronColor"), roleColour(palette, &Palette::textSecondary)},
            {QStringLiteral("pointingHand"), look.pointingHand},
            {QStringLiteral("opacity"), look.opacity}};
}

int ComponentLooks::pickerIndex(const QVariantList& options, const QVariant& selection) const {
    return pickerCurrentIndex(options, selection);
}

QVariantMap ComponentLooks::rule(const QString& skin, const ThemePalette& palette,
                                 const QVariant& colour) const {
    const QColor own = colour.value<QColor>();
    const bool hasOwn = colour.isValid() && !colour.isNull() && own.isValid();
    const RuleLook look = ruleLook(skinNamed(skin), hasOwn);
    return {{QStringLiteral("color"), hasOwn ? own : roleColour(palette, look.colour)},
            {QStringLiteral("thickness"), look.thickness}};
}

QVariantMap ComponentLooks::warningNote(const QString& skin, const ThemePalette& palette,
                                        const QString& text) const {
    const Skin drawn = skinNamed(skin);
    const WarningNoteLook look = warningNoteLook(drawn);
    const WarningSplit split = splitWarning(text);
    // One paragraph in two weights: styled text made only of escaped pieces,
    // so a warning that quotes a name never turns it into markup.
    const int headWeight = qtWeight(look.head.weight);
    const QString styled = QStringLiteral("<span style=\"font-weight:%1\">%2</span>%3")
                               .arg(headWeight)
                               .arg(split.head.toHtmlEscaped(), split.tail.toHtmlEscaped());
    return {{QStringLiteral("styledText"), styled},
            {QStringLiteral("head"), split.head},
            {QStringLiteral("tail"), split.tail},
            {QStringLiteral("headFont"), styledFont(drawn, look.head)},
            {QStringLiteral("tailFont"), styledFont(drawn, look.tail)},
            {QStringLiteral("color"), roleColour(palette, &Palette::text)},
            {QStringLiteral("symbolColor"), roleColour(palette, &Palette::check)},
            {QStringLiteral("background"), roleColour(palette, &Palette::checkBanner)},
            {QStringLiteral("radius"), look.radius},
            {QStringLiteral("paddingH"), look.paddingH},
            {QStringLiteral("paddingV"), look.paddingV},
            {QStringLiteral("spacing"), look.spacing},
            {QStringLiteral("lineSpacing"), look.lineSpacing}};
}

qreal ComponentLooks::windowButtonsClearance(const QString& languageCode,
                                             bool applicationRightToLeft) const {
    return rz::windowButtonsClearance(languageCode, applicationRightToLeft);
}

QVariantMap ComponentLooks::windowGround(const QString& skin, const ThemePalette& palette,
                                         bool reduceTransparency) const {
    const WindowGroundLook look = windowGroundLook(skinNamed(skin), reduceTransparency);
    return {{QStringLiteral("translucent"), look.translucent},
            {QStringLiteral("fill"), roleColour(palette, look.fill)}};
}

QVariantMap ComponentLooks::paneGap(const QString& skin, const ThemePalette& palette) const {
    const PaneGapLook look = paneGapLook(skinNamed(skin));
    return {{QStringLiteral("gap"), look.gap},
            {QStringLiteral("width"), look.width},
            {QStringLiteral("color"), roleColour(palette, look.rule.colour)},
            {QStringLiteral("thickness"), look.rule.thickness}};
}

QVariantMap ComponentLooks::popup(const QString& skin, const ThemePalette& palette) const {
    const PopupLook look = popupLook(skinNamed(skin));
    return {{QStringLiteral("fill"), roleColour(palette, look.fill)},
            {QStringLiteral("border"), roleColour(palette, look.border)},
            {QStringLiteral("text"), roleColour(palette, look.text)},
            {QStringLiteral("radius"), look.radius}};
}

QVariantMap ComponentLooks::menu(const QString& skin, const ThemePalette& palette) const {
    const Skin drawn = skinNamed(skin);
    const MenuLook look = menuLook(drawn);
    return {
        {QStringLiteral("fill"), roleColour(palette, look.card.fill)},
        {QStringLiteral("border"), roleColour(palette, look.card.border)},
        {QStringLiteral("radius"), look.card.radius},
        {QStringLiteral("padding"), look.padding},
        {QStringLiteral("minimumWidth"), look.minimumWidth},
        {QStringLiteral("itemPaddingH"), look.itemPaddingH},
        {QStringLiteral("itemPaddingV"), look.itemPaddingV},
        {QStringLiteral("itemRadius"), look.itemRadius},
        {QStringLiteral("spacing"), look.spacing},
        {QStringLiteral("shortcutGap"), look.shortcutGap},
        {QStringLiteral("arrowSize"), look.arrowSize},
        {QStringLiteral("titleFont"), styledFont(drawn, look.title)},
        {QStringLiteral("shortcutFont"), styledFont(drawn, look.shortcut)},
        {QStringLiteral("text"), roleColour(palette, look.card.text)},
        {QStringLiteral("disabledText"), roleColour(palette, look.card.text, look.disabledOpacity)},
        {QStringLiteral("shortcut"), roleColour(palette, look.shortcutColour)},
        {QStringLiteral("disabledShortcut"),
         roleColour(palette, look.shortcutColour, look.disabledOpacity)},
        {QStringLiteral("highlight"), roleColour(palette, look.highlight)}};
}

QString ComponentLooks::shortcutText(const QVariant& shortcut) const {
    QKeySequence sequence;
    if (shortcut.typeId() == QMetaType::QKeySequence) {
        sequence = shortcut.value<QKeySequence>();
    } else if (shortcut.typeId() == QMetaType::QString) {
        sequence = QKeySequence(shortcut.toString(), QKeySequence::PortableText);
    } else if (shortcut.canConvert<int>()) {
        const QList<QKeySequence> bindings =
            QKeySequence::keyBindings(static_cast<QKeySequence::StandardKey>(shortcut.toInt()));
        if (!bindings.isEmpty()) {
            sequence = bindings.first();
        }
    }
    return sequence.toString(QKeySequence::NativeText);
}

} // namespace rz
