/*
 * Checks colour arithmetic, the reading of skin and appearance names, and the layout values that
 * belong to each skin. The tests share no state: each builds its values on the spot and compares
 * them with constants or with a formula written out beside them. The colour tests go from reading
 * channels to compositing and on to luminance, which contrast is built from.
 */
#include "look/RGBA.h"

#include "look/Skin.h"
#include "look/SkinMetrics.h"

#include <cmath>
#include <gtest/gtest.h>

namespace rz {
namespace rgba_test {

TEST(RGBA, HexChannelsAreWholeStepsOf255) {
    // The six digits split into the bytes 0x0A, 0x6C and 0xFF, that is 10, 108 and 255. Opacity is
    // 1 when no second argument is given.
    EXPECT_EQ(RGBA::hex(0x0A6CFF), (RGBA{10.0 / 255, 108.0 / 255, 1, 1}));
    EXPECT_EQ(RGBA::hex(0x281E14, 0.18), (RGBA{40.0 / 255, 30.0 / 255, 20.0 / 255, 0.18}));
}

TEST(RGBA, CompositingIgnoresTheBackgroundsOpacity) {
    // In each channel 0.8 × 1 + 0.2 × 0 = 0.8.
    EXPECT_EQ(RGBA::white(0.8).over(RGBA::black()), (RGBA{0.8, 0.8, 0.8, 1}));
    const RGBA translucent{0.2, 0.4, 0.6, 0.3};
    // A clear colour adds nothing, so the channels behind it come through unchanged, while their
    // opacity of 0.3 becomes 1.
    EXPECT_EQ(RGBA::clear().over(translucent), (RGBA{0.2, 0.4, 0.6, 1}));
    EXPECT_EQ(RGBA::hex(0x336699).over(RGBA::white()), RGBA::hex(0x336699));
}

TEST(RGBA, ContrastFollowsTheWebGuidelines) {
    // White has luminance 1 and black 0, so the ratio is (1 + 0.05) / (0 + 0.05) = 21.
    EXPECT_DOUBLE_EQ(RGBA::contrast(RGBA::white(), RGBA::black()), 21);
    EXPECT_DOUBLE_EQ(RGBA::contrast(RGBA::hex(0x5F5F66), RGBA::hex(0x5F5F66)), 1);
    const RGBA blue = RGBA::hex(0x0A6CFF);
    EXPECT_DOUBLE_EQ(RGBA::contrast(blue, RGBA::white()), RGBA::contrast(RGBA::white(), blue));
    // A widely quoted pair: #767676 on white is 4.54.
    EXPECT_NEAR(RGBA::contrast(RGBA::hex(0x767676), RGBA::white()), 4.54, 0.005);
    // Opacity plays no part in luminance.
    EXPECT_DOUBLE_EQ(RGBA::white(0.1).luminance(), 1);
}

TEST(RGBA, TheLinearisationThresholdDividesBy1292) {
    // With three equal channels the weights add up to 1, so the luminance is the linearised
    // channel itself. The threshold value still takes the straight division; 0.04 below already
    // takes the power curve.
    const RGBA atThreshold{0.03928, 0.03928, 0.03928, 1};
    EXPECT_DOUBLE_EQ(atThreshold.luminance(), 0.03928 / 12.92);
    const RGBA above{0.04, 0.04, 0.04, 1};
    EXPECT_DOUBLE_EQ(above.luminance(), std::pow((0.04 + 0.055) / 1.055, 2.4));
}

TEST(Skin, OnlyExactRawValuesAreRead) {
    struct Case {
        const char* raw;
        bool skin;
        bool choice;
    };
    for (const Case& c :
         {Case{"paper", true, false}, Case{"glass", true, false}, Case{"Paper", false, false},
          Case{"system", false, true}, Case{"dark", false, true}, Case{"Dark", false, false},
          Case{"", false, false}}) {
        EXPECT_EQ(skinFromRaw(c.raw).has_value(), c.skin) << c.raw;
        EXPECT_EQ(appearanceChoiceFromRaw(c.raw).has_value(), c.choice) << c.raw;
    }
    // Writing and reading must stay inverse for each listed skin, so a changed raw value has to
    // change in both directions.
    for (Skin skin : allSkins) {
        EXPECT_EQ(skinFromRaw(rawValue(skin)), skin);
    }
}

TEST(Skin, AChoiceResolvesAgainstTheDesktop) {
    // Only the system choice looks at the second argument; the two fixed choices are given the
    // opposite desktop setting to show that they ignore it.
    EXPECT_EQ(resolved(AppearanceChoice::system, true), Appearance::dark);
    EXPECT_EQ(resolved(AppearanceChoice::system, false), Appearance::light);
    EXPECT_EQ(resolved(AppearanceChoice::light, true), Appearance::light);
    EXPECT_EQ(resolved(AppearanceChoice::dark, false), Appearance::dark);
}

TEST(SkinMetrics, PaperAndGlassDifferInEveryValue) {
    const SkinMetrics paper = SkinMetrics::of(Skin::paper);
    const SkinMetrics glass = SkinMetrics::of(Skin::glass);
    EXPECT_EQ(paper.controlRadius, 3);
    EXPECT_EQ(glass.controlRadius, 999);
    // The outer parentheses are needed because the macro would otherwise split its arguments at
    // the commas inside the braces.
    EXPECT_EQ((std::array{paper.paneRadius, paper.cardRadius, paper.rowRadius, paper.paneGap}),
              (std::array{0.0, 3.0, 0.0, 0.0}));
    EXPECT_EQ((std::array{glass.paneRadius, glass.cardRadius, glass.rowRadius, glass.paneGap}),
              (std::array{18.0, 14.0, 12.0, 12.0}));
    EXPECT_FALSE(paper.panesFloat);
    EXPECT_TRUE(paper.uppercaseLabels);
    EXPECT_FALSE(paper.translucentWindow);
    EXPECT_TRUE(glass.panesFloat);
    EXPECT_FALSE(glass.uppercaseLabels);
    EXPECT_TRUE(glass.translucentWindow);
    EXPECT_EQ(paper.widths, (PaneWidths{222, 400, 440, 560, 400, 290}));
    EXPECT_EQ(glass.widths, (PaneWidths{214, 380, 380, 460, 380, 212}));
}

} // namespace rgba_test
} // namespace rz
