#include "theme/ComponentLooks.h"

#include <QColor>
#include <QFont>
#include <QKeySequence>
#include <gtest/gtest.h>

namespace rz {
namespace component_looks_test {

QColor colourOf(const RGBA& rgba, double opacity = 1) {
    return ThemePalette::colour({rgba.r, rgba.g, rgba.b, rgba.a * opacity});
}

TEST(ComponentLooks, RolesBecomeThePalettesColoursAtTheirOpacities) {
    const ComponentLooks looks;
    const Palette& glass = Palette::glassDark();
    const ThemePalette palette(glass);

    const QVariantMap button = looks.button(QStringLiteral("glass"), palette,
                                            QStringLiteral("accent"), 28, false, false, true);
    EXPECT_EQ(button.value(QStringLiteral("fill")).value<QColor>(), colourOf(glass.accent));
    EXPECT_EQ(button.value(QStringLiteral("fillTop")).value<QColor>(), colourOf(glass.primaryTop));
    EXPECT_EQ(button.value(QStringLiteral("shadowColor")).value<QColor>(),
              colourOf(glass.primary, 0.35));

    const QVariantMap plate = looks.hoverPlate(QStringLiteral("glass"), palette, 4, 3, true, true);
    EXPECT_EQ(plate.value(QStringLiteral("fill")).value<QColor>(), colourOf(glass.plate, 0.7));

    const QVariantMap row =
        looks.rowChrome(QStringLiteral("glass"), palette, true, QStringLiteral("strong"), false);
    EXPECT_EQ(row.value(QStringLiteral("plateFill")).value<QColor>(),
              colourOf(glass.primary, 0.13));
    EXPECT_EQ(row.value(QStringLiteral("plateBorder")).value<QColor>(),
              colourOf(glass.primary, 0.55));
    EXPECT_FALSE(row.value(QStringLiteral("separatorVisible")).toBool());

    // No role: nothing drawn.
    const QVariantMap paperSecondary =
        looks.button(QStringLiteral("paper"), ThemePalette(Palette::paperLight()),
                     QStringLiteral("secondary"), 28, false, false, true);
    EXPECT_EQ(paperSecondary.value(QStringLiteral("fill")).value<QColor>().alpha(), 0);
}

TEST(ComponentLooks, ACallersOwnColourServesOnlyWhereTheLookTakesOne) {
    const ComponentLooks looks;
    const ThemePalette palette(Palette::paperLight());
    const QVariant red = QVariant::fromValue(QColor(Qt::red));

    EXPECT_EQ(looks.link(QStringLiteral("paper"), palette, true, red, false, false, true)
                  .value(QStringLiteral("color"))
                  .value<QColor>(),
              QColor(Qt::red));
    EXPECT_EQ(looks.link(QStringLiteral("paper"), palette, false, red, false, false, true)
                  .value(QStringLiteral("color"))
                  .value<QColor>(),
              colourOf(Palette::paperLight().textSecondary));
    EXPECT_EQ(looks.rule(QStringLiteral("glass"), palette, red)
                  .value(QStringLiteral("color"))
                  .value<QColor>(),
              QColor(Qt::red));
    EXPECT_EQ(looks.rule(QStringLiteral("glass"), palette, QVariant())
                  .value(QStringLiteral("thickness"))
                  .toDouble(),
              0.5);
}

TEST(ComponentLooks, PaperLabelsAreSetInTheMonospacedFaceWithTheirSpacing) {
    const ComponentLooks looks;
    const QVariantMap label = looks.sectionLabel(
        QStringLiteral("paper"), ThemePalette(Palette::paperLight()), QStringLiteral("Open items"));
    EXPECT_EQ(label.value(QStringLiteral("text")).toString(), QStringLiteral("OPEN ITEMS"));
    const QFont font = label.value(QStringLiteral("font")).value<QFont>();
    EXPECT_EQ(font.family(), ThemeFonts(Skin::paper).monoFamily());
    EXPECT_NEAR(font.letterSpacing(), 1.2, 0.02);
    EXPECT_EQ(font.letterSpacingType(), QFont::AbsoluteSpacing);
}

TEST(ComponentLooks, AWarningsStyledTextEscapesEveryPiece) {
    const ComponentLooks looks;
    const QVariantMap note =
        looks.warningNote(QStringLiteral("glass"), ThemePalette(Palette::glassLight()),
                          QStringLiteral("<i>A&B</i> is late. Pay <b>now</b>."));
    EXPECT_EQ(
        note.value(QStringLiteral("styledText")).toString(),
        QStringLiteral("<span style=\"font-weight:600\">&lt;i&gt;A&amp;B&lt;/i&gt; is late. </span>"
                       "Pay &lt;b&gt;now&lt;/b&gt;."));
}

// Menus, sheets and tooltips float over a translucent sidebar in glass:
// their grounds are opaque in every palette, and a disabled menu item reads
// apart from an enabled one and from a shortcut.
TEST(ComponentLooks, PopupsAreOpaqueAndDisabledMenuItemsAreFaded) {
    const ComponentLooks looks;
    for (const Skin skin : allSkins) {
        for (const Appearance appearance : allAppearances) {
            for (const bool contrast : {false, true}) {
                const ThemePalette palette(Palette::of(skin, appearance, contrast));
                const QString name = QString::fromStdString(std::string(rawValue(skin)));
                const std::string where = name.toStdString() + " " +
                                          std::string(rawValue(appearance)) +
                                          (contrast ? " contrast" : "");
                const QVariantMap menu = looks.menu(name, palette);
                const QVariantMap popup = looks.popup(name, palette);
                EXPECT_EQ(menu.value(QStringLiteral("fill")).value<QColor>().alpha(), 255) << where;
                EXPECT_EQ(popup.value(QStringLiteral("fill")).value<QColor>().alpha(), 255)
                    << where;
                const QColor text = menu.value(QStringLiteral("text")).value<QColor>();
                const QColor disabled = menu.value(QStringLiteral("disabledText")).value<QColor>();
                EXPECT_EQ(text, popup.value(QStringLiteral("text")).value<QColor>()) << where;
                EXPECT_EQ(text.alpha(), 255) << where;
                EXPECT_NE(disabled, text) << where;
                EXPECT_LT(disabled.alphaF(), 0.5) << where;
                EXPECT_NE(disabled, menu.value(QStringLiteral("shortcut")).value<QColor>())
                    << where;
                EXPECT_GE(menu.value(QStringLiteral("minimumWidth")).toDouble(), 100) << where;
            }
        }
    }
}

TEST(ComponentLooks, AMenuShortcutIsWrittenAsThisDesktopWritesIt) {
    const ComponentLooks looks;
    const std::pair<QVariant, QString> cases[] = {
        {QStringLiteral("Ctrl+O"), QStringLiteral("Ctrl+O")},
        {QStringLiteral("Ctrl+Shift+E"), QStringLiteral("Ctrl+Shift+E")},
        {QStringLiteral("Ctrl+,"), QStringLiteral("Ctrl+,")},
        {QVariant::fromValue(QKeySequence(Qt::CTRL | Qt::Key_3)), QStringLiteral("Ctrl+3")},
        {QString(), QString()},
        {QVariant(), QString()},
    };
    for (const auto& [shortcut, text] : cases) {
        EXPECT_EQ(looks.shortcutText(shortcut), text) << shortcut.toString().toStdString();
    }
}

} // namespace component_looks_test
} // namespace rz
