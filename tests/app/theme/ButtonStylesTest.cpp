#include "theme/ButtonStyles.h"

#include <gtest/gtest.h>

namespace rz {
namespace button_styles_test {

constexpr ControlState atRest{false, false, true};
constexpr ControlState hovered{true, false, true};
constexpr ControlState pressed{true, true, true};
constexpr ControlState disabledUnderPointer{true, false, false};

TEST(ButtonStyles, CornersAreTheSkinsControlRadiusUpToHalfTheHeight) {
    struct Case {
        Skin skin;
        double height;
        double radius;
    };
    const Case cases[] = {
        {Skin::paper, 28, 3}, {Skin::glass, 28, 14}, {Skin::paper, 4, 2}, {Skin::glass, 1998, 999}};
    for (const Case& c : cases) {
        EXPECT_EQ(paperButtonLook(c.skin, ButtonKind::primary, c.height, atRest).radius, c.radius)
            << rawValue(c.skin) << " " << c.height;
    }
}

TEST(ButtonStyles, TheFaceFollowsKindSkinAndPointer) {
    struct Case {
        Skin skin;
        ButtonKind kind;
        ControlState state;
        PaletteRole fill;
        PaletteRole fillTop;
        PaletteRole border;
        PaletteRole foreground;
    };
    const Case cases[] = {
        {Skin::paper, ButtonKind::primary, atRest, &Palette::primary, nullptr, nullptr,
         &Palette::onPrimary},
        {Skin::paper, ButtonKind::primary, hovered, &Palette::primaryHover, nullptr, nullptr,
         &Palette::onPrimary},
        {Skin::paper, ButtonKind::accent, atRest, &Palette::accent, nullptr, nullptr,
         &Palette::onAccent},
        {Skin::paper, ButtonKind::secondary, atRest, nullptr, nullptr, &Palette::edgeStrong,
         &Palette::text},
        {Skin::paper, ButtonKind::secondary, hovered, &Palette::selection, nullptr,
         &Palette::edgeStrong, &Palette::text},
        {Skin::glass, ButtonKind::primary, atRest, &Palette::primary, &Palette::primaryTop,
         &Palette::edge, &Palette::onPrimary},
        // The accent gradient starts from the primary's top.
        {Skin::glass, ButtonKind::accent, atRest, &Palette::accent, &Palette::primaryTop,
         &Palette::edge, &Palette::onAccent},
        {Skin::glass, ButtonKind::accent, hovered, &Palette::accentHover, nullptr, &Palette::edge,
         &Palette::onAccent},
        {Skin::glass, ButtonKind::secondary, atRest, &Palette::field, nullptr, &Palette::edge,
         &Palette::text},
        {Skin::glass, ButtonKind::secondary, hovered, &Palette::selection, nullptr, &Palette::edge,
         &Palette::text},
        // A disabled button keeps its resting face under the pointer.
        {Skin::glass, ButtonKind::primary, disabledUnderPointer, &Palette::primary,
         &Palette::primaryTop, &Palette::edge, &Palette::onPrimary},
        {Skin::paper, ButtonKind::secondary, disabledUnderPointer, nullptr, nullptr,
         &Palette::edgeStrong, &Palette::text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << rawValue(c.skin) << " kind " << static_cast<int>(c.kind) << " hovered "
                     << c.state.hovered << " enabled " << c.state.enabled);
        const ButtonLook look = paperButtonLook(c.skin, c.kind, 28, c.state);
        EXPECT_EQ(look.fill, c.fill);
        EXPECT_EQ(look.fillTop, c.fillTop);
        EXPECT_EQ(look.border, c.border);
        EXPECT_EQ(look.foreground, c.foreground);
    }
}

TEST(ButtonStyles, WeightsPaddingsAndShadowsFollowKindAndSkin) {
    const ButtonLook paperPrimary = paperButtonLook(Skin::paper, ButtonKind::primary, 28, atRest);
    EXPECT_EQ(paperPrimary.text.weight, FontWeight::medium);
    EXPECT_EQ(paperPrimary.paddingH, 16);
    EXPECT_EQ(paperPrimary.shadow.colour, nullptr);

    const ButtonLook glassPrimary = paperButtonLook(Skin::glass, ButtonKind::primary, 28, atRest);
    EXPECT_EQ(glassPrimary.text.weight, FontWeight::semibold);
    EXPECT_EQ(glassPrimary.shadow, (Shadow{&Palette::primary, 0.35, 3, 2}));

    const ButtonLook glassSecondary =
        paperButtonLook(Skin::glass, ButtonKind::secondary, 28, atRest);
    EXPECT_EQ(glassSecondary.text.weight, FontWeight::regular);
    EXPECT_EQ(glassSecondary.paddingH, 14);
    EXPECT_EQ(glassSecondary.shadow, (Shadow{&Palette::shadow, 1, 1, 1}));
}

TEST(ButtonStyles, PressAndDisabledFadeTheWholeButtonAndOnlyEnabledOnesPoint) {
    EXPECT_EQ(paperButtonLook(Skin::paper, ButtonKind::primary, 28, atRest).opacity, 1);
    EXPECT_EQ(paperButtonLook(Skin::paper, ButtonKind::primary, 28, pressed).opacity, 0.75);
    const ButtonLook disabled =
        paperButtonLook(Skin::glass, ButtonKind::primary, 28, disabledUnderPointer);
    EXPECT_EQ(disabled.opacity, 0.35);
    EXPECT_FALSE(disabled.pointingHand);
    // A filled paper button fades less: its label stays readable on its fill.
    EXPECT_EQ(paperButtonLook(Skin::paper, ButtonKind::primary, 28, disabledUnderPointer).opacity,
              0.55);
    EXPECT_EQ(paperButtonLook(Skin::paper, ButtonKind::secondary, 28, disabledUnderPointer).opacity,
              0.35);
    EXPECT_TRUE(paperButtonLook(Skin::glass, ButtonKind::primary, 28, atRest).pointingHand);
}

TEST(ButtonStyles, HoverPlatesShowOnlyOnEnabledControlsWithTheSkinsCorners) {
    struct Case {
        Skin skin;
        double cornerRadius;
        ControlState state;
        bool visible;
        double radius;
    };
    const Case cases[] = {
        {Skin::paper, 3, hovered, true, 3},
        {Skin::glass, 3, hovered, true, 8},
        {Skin::glass, 12, hovered, true, 12},
        {Skin::paper, 3, atRest, false, 3},
        {Skin::paper, 3, disabledUnderPointer, false, 3},
    };
    for (const Case& c : cases) {
        const HoverPlateLook look = hoverPlateLook(c.skin, 6, c.cornerRadius, c.state);
        EXPECT_EQ(look.visible, c.visible) << rawValue(c.skin) << " " << c.cornerRadius;
        EXPECT_EQ(look.radius, c.radius) << rawValue(c.skin) << " " << c.cornerRadius;
        EXPECT_EQ(look.pointingHand, c.state.enabled);
    }
    // A plain text button without inset has square plate corners in paper,
    // and the glass minimum of 8.
    EXPECT_EQ(hoverPlateLook(Skin::paper, 0, plainTextButtonPlateRadius(0), hovered).radius, 0);
    EXPECT_EQ(hoverPlateLook(Skin::glass, 0, plainTextButtonPlateRadius(0), hovered).radius, 8);
    EXPECT_EQ(plainTextButtonPlateRadius(4), 3);
}

TEST(ButtonStyles, PaperSecondaryBarButtonsAreTextTheRestStandardButtonsAtBarHeight) {
    const BarButtonLook paperSecondary = barButtonLook(Skin::paper, ButtonKind::secondary, pressed);
    EXPECT_TRUE(paperSecondary.plainText);
    EXPECT_EQ(paperSecondary.opacity, 0.7);
    EXPECT_EQ(paperSecondary.plate.inset, 6);
    EXPECT_TRUE(paperSecondary.plate.visible);
    // A disabled one dims as every disabled button does.
    EXPECT_EQ(barButtonLook(Skin::paper, ButtonKind::secondary, disabledUnderPointer).opacity, 0.35);

    const BarButtonLook glassSecondary = barButtonLook(Skin::glass, ButtonKind::secondary, atRest);
    EXPECT_FALSE(glassSecondary.plainText);
    EXPECT_EQ(glassSecondary.button.height, 30);
    EXPECT_EQ(glassSecondary.button.radius, 15);
    EXPECT_EQ(glassSecondary.button.fill, &Palette::field);

    const BarButtonLook paperPrimary = barButtonLook(Skin::paper, ButtonKind::primary, atRest);
    EXPECT_FALSE(paperPrimary.plainText);
    EXPECT_EQ(paperPrimary.button.height, 32);
}

TEST(ButtonStyles, ABarMenuLabelKnowsOnlySecondaryAndPrimaryLooks) {
    for (const Skin skin : allSkins) {
        const BarMenuLabelLook accent = barMenuLabelLook(skin, ButtonKind::accent);
        const BarMenuLabelLook primary = barMenuLabelLook(skin, ButtonKind::primary);
        EXPECT_EQ(accent.fill, &Palette::primary);
        EXPECT_EQ(accent.fill, primary.fill);
        EXPECT_EQ(accent.foreground, primary.foreground);
        EXPECT_EQ(accent.text, primary.text);
    }
    EXPECT_EQ(barMenuLabelLook(Skin::paper, ButtonKind::secondary).fill, nullptr);
    EXPECT_EQ(barMenuLabelLook(Skin::glass, ButtonKind::secondary).fill, &Palette::field);
    EXPECT_EQ(barMenuLabelLook(Skin::glass, ButtonKind::secondary).radius, 15);
    EXPECT_EQ(barMenuLabelLook(Skin::paper, ButtonKind::secondary).shadow.colour, nullptr);
}

TEST(ButtonStyles, LinksAreUnderlinedOnlyWhenActiveOnPaper) {
    struct Case {
        Skin skin;
        bool active;
        bool ownColour;
        PaletteRole colour;
        bool useOwn;
        bool underline;
    };
    const Case cases[] = {
        {Skin::paper, true, false, &Palette::text, false, true},
        {Skin::glass, true, false, &Palette::link, false, false},
        {Skin::paper, false, false, &Palette::textSecondary, false, false},
        {Skin::glass, false, true, &Palette::textSecondary, false, false},
        {Skin::paper, true, true, nullptr, true, true},
    };
    for (const Case& c : cases) {
        const LinkLook look = underlineLinkLook(c.skin, c.active, c.ownColour, atRest);
        SCOPED_TRACE(::testing::Message() << rawValue(c.skin) << " active " << c.active);
        EXPECT_EQ(look.colour, c.colour);
        EXPECT_EQ(look.useOwnColour, c.useOwn);
        EXPECT_EQ(look.underline, c.underline);
    }
    EXPECT_EQ(underlineLinkLook(Skin::paper, true, false, pressed).opacity, 0.7);

    // A disabled link reads as an inactive one in both skins, own colour or not.
    const ControlState disabled{false, false, false};
    for (const Skin skin : {Skin::paper, Skin::glass}) {
        for (const bool own : {false, true}) {
            const LinkLook look = underlineLinkLook(skin, true, own, disabled);
            EXPECT_EQ(look.colour, &Palette::textSecondary) << rawValue(skin) << own;
            EXPECT_FALSE(look.useOwnColour);
            EXPECT_FALSE(look.underline);
        }
    }
}

} // namespace button_styles_test
} // namespace rz
