/*
 * Checks how a box on a page is turned into an anchor, the page number and the third of the page
 * it lies in, and into a label taken from nearby text. The helpers build a one-block page and rows
 * with fixed word spacing, so each expected result can be worked out from coordinates alone. A
 * larger y is higher on the page, which is why lines above a box have the greater y. Labels come
 * from the box's own row first and from a line above only when that row gives none.
 */
#include "ocr/Anchors.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rz {
namespace anchors_test {

// The page index is 0, which describe() reports as page 1. With the default size the thirds meet
// at x 200 and 400 and at y 300 and 600.
TextPage pageWith(std::vector<TextLine> lines, double width = 600, double height = 900) {
    TextPage page{0, width, height, 0, std::nullopt, TextPage::Source::layer, 1, {}};
    page.blocks.push_back(
        TextBlock{{}, TextBlock::Script::latin, TextBlock::Align::left, std::move(lines)});
    return page;
}

// A line of words set side by side at the given height, each word 30 points wide
// with 5 points between them.
TextLine rowOf(std::vector<std::string> words, double x, double y, double height = 10) {
    TextLine line{"", 1, {}, {}};
    for (auto& text : words) {
        line.words.push_back(TextWord{text, 1, Box{x, y, 30, height}});
        line.text += (line.text.empty() ? "" : " ") + text;
        x += 35;
    }
    // front() needs at least one word, so a row cannot be built from an empty list.
    line.bbox = line.words.front().bbox;
    for (const auto& word : line.words) {
        line.bbox = line.bbox.union_(word.bbox);
    }
    return line;
}

TEST(Anchors, thirds_of_the_page_with_exact_thirds_in_the_middle) {
    const TextPage page = pageWith({});
    const struct {
        Box box;
        Anchors::Vertical vertical;
        Anchors::Horizontal horizontal;
    } cases[] = {
        {Box{450, 800, 100, 20}, Anchors::Vertical::upper, Anchors::Horizontal::right},
        {Box{190, 290, 20, 20}, Anchors::Vertical::middle, Anchors::Horizontal::centre},
        {Box{0, 0, 20, 20}, Anchors::Vertical::lower, Anchors::Horizontal::left},
        {Box{390, 590, 20, 20}, Anchors::Vertical::middle, Anchors::Horizontal::centre},
    };
    // The centre of the box decides: Box{190, 290, 20, 20} is centred on (200, 300), exactly on
    // both lower limits, and still counts as middle and centre.
    for (const auto& c : cases) {
        const Anchors::Anchor anchor = Anchors::describe(c.box, page);
        EXPECT_EQ(anchor.page, 1);
        EXPECT_EQ(anchor.vertical, c.vertical) << c.box.json();
        EXPECT_EQ(anchor.horizontal, c.horizontal) << c.box.json();
    }
}

TEST(Anchors, a_page_without_size_gives_the_middle_and_centre) {
    TextPage page = pageWith({}, 0, -5);
    page.index = 4;
    const auto anchor = Anchors::describe(Box{900, 900, 10, 10}, page);
    EXPECT_EQ(anchor, (Anchors::Anchor{5, Anchors::Vertical::middle, Anchors::Horizontal::centre,
                                       std::nullopt}));
}

TEST(Anchors, label_is_the_lettered_words_left_of_the_box_on_its_row) {
    // Words at x 100 ("Total"), 135 ("TTC"), 170 (":").
    const TextPage page = pageWith({rowOf({"Total", "TTC", ":"}, 100, 500)});
    // The box sits one point higher than the words, which still share its row. The lone colon is
    // the nearest word but has no letter, so it is left out.
    EXPECT_EQ(Anchors::label(Box{210, 501, 40, 10}, page), "Total TTC");

    const TextPage colon = pageWith({rowOf({"Montant", "TTC:"}, 100, 500)});
    EXPECT_EQ(Anchors::label(Box{210, 500, 40, 10}, colon), "Montant TTC");
}

TEST(Anchors, label_keeps_only_the_four_nearest_words) {
    const TextPage page = pageWith({rowOf({"one", "two", "three", "four", "five", "six"}, 0, 500)});
    // The nearest words are chosen but returned in reading order, from "three" at x 70 to "six" at
    // x 175.
    EXPECT_EQ(Anchors::label(Box{250, 500, 40, 10}, page), "three four five six");
}

TEST(Anchors, label_leaves_out_numbers_and_words_reaching_into_the_box) {
    // "Total" ends at 130; the box starts at 127, so it reaches 3 points in.
    const TextPage reaching = pageWith({rowOf({"Total"}, 100, 500)});
    EXPECT_EQ(Anchors::label(Box{127, 500, 40, 10}, reaching), std::nullopt);
    // Two points in is still left of the box.
    EXPECT_EQ(Anchors::label(Box{128, 500, 40, 10}, reaching), "Total");
}

TEST(Anchors, label_falls_back_to_the_nearest_overlapping_line_above) {
    const TextLine number = rowOf({"12,00"}, 100, 500);
    const TextLine near = rowOf({"Amount", "due"}, 200, 520); // 10 points above the box top
    const TextLine higher = rowOf({"Header"}, 200, 530);      // above, but farther
    const TextLine aside = rowOf({"Elsewhere"}, 400, 515);    // does not overlap
    const Box box{200, 500, 60, 10};
    // The figure on the box's own row has no letters, so the search moves up. "Elsewhere" is only
    // 5 points up but shares no x with the box, and "Header" comes first in the list yet loses to
    // the nearer line.
    EXPECT_EQ(Anchors::label(box, pageWith({number, higher, near, aside})), "Amount due");

    const TextLine tooFar = rowOf({"Title"}, 200, 534); // 24 points above
    EXPECT_EQ(Anchors::label(box, pageWith({number, tooFar})), std::nullopt);
}

TEST(Anchors, a_short_box_takes_lines_within_four_points_as_its_row) {
    const TextLine close = rowOf({"Ref"}, 100, 502.5, 2); // middle 3.5 points from the box's
    const TextLine apart = rowOf({"Far"}, 100, 494, 2);   // middle 5 points away
    const Box box{200, 499, 30, 2};
    // This line does not overlap the box sideways, so the search above could not find it: "Ref"
    // can only come from the row.
    EXPECT_EQ(Anchors::label(box, pageWith({close})), "Ref");
    EXPECT_EQ(Anchors::label(box, pageWith({apart})), std::nullopt);
}

TEST(Anchors, clean_trims_punctuation_and_shortens_long_labels) {
    EXPECT_EQ(Anchors::clean(" \t-\u2013Total :. \u2014"), "Total");
    // With no letters left the result is absent, not an empty string.
    EXPECT_EQ(Anchors::clean(" : 12,00 - "), std::nullopt);
    EXPECT_EQ(Anchors::clean(""), std::nullopt);

    const std::string forty(40, 'a');
    EXPECT_EQ(Anchors::clean(forty), forty);
    // The ellipsis is added after the 40 kept characters, so a shortened label is 41 long.
    EXPECT_EQ(Anchors::clean(forty + "bcdef"), forty + "\u2026");
    // Characters, not bytes: 41 accented letters keep 40 of them.
    std::string accented;
    for (int i = 0; i < 41; ++i) {
        // One letter here is two code points and three bytes, hence 40 * 3 bytes below; counting
        // code points would cut after 20 letters.
        accented += "e\u0301";
    }
    EXPECT_EQ(Anchors::clean(accented), accented.substr(0, 40 * 3) + "\u2026");
}

TEST(Anchors, sides_read_and_write_their_raw_texts) {
    for (const auto vertical : allCases<Anchors::Vertical>()) {
        EXPECT_EQ(fromRaw<Anchors::Vertical>(toRaw(vertical)), vertical);
    }
    for (const auto horizontal : allCases<Anchors::Horizontal>()) {
        EXPECT_EQ(fromRaw<Anchors::Horizontal>(toRaw(horizontal)), horizontal);
    }
    EXPECT_EQ(toRaw(Anchors::Horizontal::centre), "centre");
    // Raw texts are matched with their case.
    EXPECT_EQ(fromRaw<Anchors::Vertical>("Upper"), std::nullopt);
}

} // namespace anchors_test
} // namespace rz
