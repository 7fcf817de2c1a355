#include "theme/RowChrome.h"

#include <gtest/gtest.h>

namespace rz {
namespace row_chrome_test {

TEST(RowChrome, EachSkinPadsFillsAndRulesItsRows) {
    struct Case {
        Skin skin;
        bool selected;
        RowRule rule;
        bool compact;
        double paddingH;    // content to the row's edge, one side
        double addedHeight; // what the chrome adds to the content's height
        PaletteRole background;
        bool plate;
        PaletteRole separator;
    };
    const Case cases[] = {
        // Paper: edge to edge, a selected row filled and still ruled below.
        {Skin::paper, true, RowRule::light, false, 22, 24, &Palette::selection, false,
         &Palette::rule},
        {Skin::paper, false, RowRule::strong, false, 22, 24, nullptr, false, &Palette::paneRule},
        {Skin::paper, true, RowRule::none, true, 22, 18, &Palette::selection, false, nullptr},
        // Glass: inset plates and never a separator, whatever the rule.
        {Skin::glass, true, RowRule::strong, false, 18, 21, nullptr, true, nullptr},
        {Skin::glass, false, RowRule::light, true, 18, 15, nullptr, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << rawValue(c.skin) << " selected " << c.selected << " compact " << c.compact);
        const RowChromeLook look = rowChromeLook(c.skin, c.selected, c.rule, c.compact);
        EXPECT_EQ(look.contentPaddingH + look.insetH, c.paddingH);
        EXPECT_EQ(2 * (look.contentPaddingV + look.insetV), c.addedHeight);
        EXPECT_EQ(look.background, c.background);
        EXPECT_EQ(look.plate, c.plate);
        EXPECT_EQ(look.separator, c.separator);
    }
}

TEST(RowChrome, TheGlassPlateLeavesAGapBetweenTwoSelectedRows) {
    const RowChromeLook look = rowChromeLook(Skin::glass, true, RowRule::light, false);
    EXPECT_EQ(look.insetH, 8);
    EXPECT_EQ(look.insetV * 2, 3);
    EXPECT_EQ(look.plateRadius, 12);
}

} // namespace row_chrome_test
} // namespace rz
