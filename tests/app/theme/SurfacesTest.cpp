/*
 * Checks the look rules for rules, warnings, window ground and pane gaps in the paper and glass
 * skins. Colours are compared by which Palette member is named, not by their values.
 */
#include "theme/Surfaces.h"

#include <gtest/gtest.h>

namespace rz {
namespace surfaces_test {

// With a colour of the caller's own, the look names no Palette member and the thickness is 1 in
// all skins, so glass gives up its 0.5.
TEST(Surfaces, RulesAreTheSkinsOwnLineUnlessGivenAColour) {
    EXPECT_EQ(ruleLook(Skin::paper, false).colour, &Palette::paneRule);
    EXPECT_EQ(ruleLook(Skin::paper, false).thickness, 1);
    EXPECT_EQ(ruleLook(Skin::glass, false).colour, &Palette::rule);
    EXPECT_EQ(ruleLook(Skin::glass, false).thickness, 0.5);
    for (const Skin skin : allSkins) {
        EXPECT_EQ(ruleLook(skin, true).colour, nullptr);
        EXPECT_EQ(ruleLook(skin, true).thickness, 1);
    }
}

// The space after the full stop stays with the head, so head and tail joined give the text back
// unchanged. "No backup yet." has no space after its stop and remains whole.
TEST(Surfaces, AWarningIsEmphasisedUpToItsFirstFullStopAndSpace) {
    const std::pair<QString, WarningSplit> cases[] = {
        {QStringLiteral("No backup yet"), {QStringLiteral("No backup yet"), {}}},
        {QStringLiteral("No backup yet."), {QStringLiteral("No backup yet."), {}}},
        {QStringLiteral("Backups are off. Choose a folder. It takes a minute."),
         {QStringLiteral("Backups are off. "),
          QStringLiteral("Choose a folder. It takes a minute.")}},
        // "3.5" and "e.g.," hold no full stop followed by a space.
        {QStringLiteral("Version 3.5 found e.g.,here. Update it."),
         {QStringLiteral("Version 3.5 found e.g.,here. "), QStringLiteral("Update it.")}},
        {QStringLiteral("لا نسخة. اختر مجلدا."),
         {QStringLiteral("لا نسخة. "), QStringLiteral("اختر مجلدا.")}},
        {QString(), {}},
    };
    for (const auto& [text, split] : cases) {
        EXPECT_EQ(splitWarning(text), split) << text.toStdString();
    }
    EXPECT_EQ(warningNoteLook(Skin::glass).head.weight, FontWeight::semibold);
    EXPECT_EQ(warningNoteLook(Skin::paper).head.weight, FontWeight::medium);
    EXPECT_EQ(warningNoteLook(Skin::paper).tail.weight, FontWeight::regular);
    EXPECT_EQ(warningNoteLook(Skin::glass).radius, 12);
    EXPECT_EQ(warningNoteLook(Skin::paper).radius, 3);
}

// The clearance depends on whether the language's direction matches the application's. Arabic in a
// left-to-right application needs 80, and in a right-to-left one 0.
TEST(Surfaces, ContentKeepsClearOfTheWindowButtonsOnlyWhenDirectionsDisagree) {
    struct Case {
        const char* language;
        bool applicationRightToLeft;
        double width;
    };
    const Case cases[] = {{"ar", false, 80}, {"en", false, 0}, {"fr", true, 80}, {"ar", true, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(windowButtonsClearance(QString::fromLatin1(c.language), c.applicationRightToLeft),
                  c.width)
            << c.language;
    }
}

// The second argument asks for less transparency. It turns glass to the solid ground, while paper
// is solid either way.
TEST(Surfaces, TheWindowGroundIsOpaqueUnlessGlassWithTransparencyAllowed) {
    EXPECT_TRUE(windowGroundLook(Skin::glass, false).translucent);
    EXPECT_EQ(windowGroundLook(Skin::glass, false).fill, &Palette::ground);
    for (const bool reduce : {false, true}) {
        EXPECT_FALSE(windowGroundLook(Skin::paper, reduce).translucent);
        EXPECT_EQ(windowGroundLook(Skin::paper, reduce).fill, &Palette::solidGround);
    }
    EXPECT_FALSE(windowGroundLook(Skin::glass, true).translucent);
    EXPECT_EQ(windowGroundLook(Skin::glass, true).fill, &Palette::solidGround);
}

TEST(Surfaces, FloatingPanesStandApartAndPaperPanesShareARule) {
    const PaneGapLook glass = paneGapLook(Skin::glass);
    EXPECT_TRUE(glass.gap);
    EXPECT_EQ(glass.width, 12);
    const PaneGapLook paper = paneGapLook(Skin::paper);
    EXPECT_FALSE(paper.gap);
    // This is the same line ruleLook gives for paper without a colour.
    EXPECT_EQ(paper.rule.colour, &Palette::paneRule);
    EXPECT_EQ(paper.rule.thickness, 1);
}

} // namespace surfaces_test
} // namespace rz
