/*
 * Pins down how words become lines, lines become blocks and blocks get a reading order, mostly
 * with pairs of cases just inside and just outside a limit. Small builders make words, lines and
 * blocks from a text and a box, and the expected results are compared as lists of texts. Boxes are
 * x, y, width, height with y growing upward, so y is the lower edge and a larger y is higher on
 * the page. Inputs are often given out of order, so that a pass also shows that the result does
 * not depend on it.
 */
#include "ocr/Layout.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace rz {
namespace layout_test {

TextWord word(std::string text, double x, double y, double w, double h, double conf = 1.0) {
    return TextWord{std::move(text), conf, Box{x, y, w, h}};
}

TextLine lineAt(std::string text, double x, double y, double w, double h) {
    // Goes through Layout::line, so the line's text, confidence and box are derived by the code
    // under test rather than set by hand.
    return Layout::line({word(std::move(text), x, y, w, h)});
}

TextBlock blockAt(std::string text, double x, double y, double w, double h) {
    TextLine line = lineAt(std::move(text), x, y, w, h);
    // Script and alignment are fixed whatever the text, so a block with Arabic text is still
    // marked latin here. Tests that depend on the script of such blocks can only get it from the
    // text.
    return TextBlock{line.bbox, TextBlock::Script::latin, TextBlock::Align::left, {line}};
}

std::vector<std::string> texts(const std::vector<TextLine>& lines) {
    std::vector<std::string> out;
    for (const auto& line : lines) {
        out.push_back(line.text);
    }
    return out;
}

std::vector<std::string> firstLineTexts(const std::vector<TextBlock>& blocks) {
    std::vector<std::string> out;
    for (const auto& block : blocks) {
        // Needs at least one line in each block; front() on an empty list is undefined.
        out.push_back(block.lines.front().text);
    }
    return out;
}

TEST(LayoutLine, puts_a_space_only_where_the_gap_exceeds_an_eighth_of_the_height) {
    // An eighth of 25 is 3.125, so a gap of 3.0 adds no space and 3.5 does. The gap of -2.0 stands
    // for words that overlap.
    const struct {
        double gap;
        const char* text;
    } cases[] = {{3.0, "Total12,50"}, {3.5, "Total 12,50"}, {-2.0, "Total12,50"}};
    for (const auto& [gap, text] : cases) {
        const TextLine line = Layout::line(
            {word("Total", 10, 100, 50, 25, 0.9), word("12,50", 60 + gap, 98, 40, 25, 0.5)});
        EXPECT_EQ(line.text, text) << gap;
        // The mean of 0.9 and 0.5.
        EXPECT_DOUBLE_EQ(line.conf, 0.7);
        // The box is the union of both words: y runs from 98 to 125, and x from 10 to 100 + gap.
        EXPECT_EQ(line.bbox, (Box{10, 98, 90 + gap, 27}));
        EXPECT_EQ(line.words.size(), 2u);
    }
}

TEST(LayoutLines, group_words_whose_middles_lie_within_half_a_height) {
    // The middles lie at 105 and 105 - offset, and half of the height 10 is 5: a distance of
    // exactly 5 still groups, 5.1 does not.
    for (const auto& [offset, lineCount] : {std::pair{5.0, 1u}, std::pair{5.1, 2u}}) {
        const auto lines =
            Layout::lines({word("a", 10, 100, 20, 10), word("b", 40, 100 - offset, 20, 10)});
        EXPECT_EQ(lines.size(), lineCount) << offset;
    }
}

TEST(LayoutLines, compare_each_word_with_the_first_word_of_a_group) {
    // c lies within 3 points of b but 7 of a, the group's first word.
    const auto lines = Layout::lines(
        {word("c", 70, 88, 20, 10), word("a", 10, 95, 20, 10), word("b", 40, 91, 20, 10)});
    EXPECT_EQ(texts(lines), (std::vector<std::string>{"a b", "c"}));
}

TEST(LayoutLines, cut_a_row_where_the_gap_exceeds_three_heights) {
    auto row = [](double gap) {
        // The left word ends at x 30, so gap is the true distance between the two. Three heights
        // are 30 points, which still holds the row together; 31 cuts it.
        return Layout::lines({word("right", 30 + gap, 100, 20, 10), word("left", 10, 100, 20, 10)});
    };
    EXPECT_EQ(texts(row(30)), (std::vector<std::string>{"left right"}));
    EXPECT_EQ(texts(row(31)), (std::vector<std::string>{"left", "right"}));
}

TEST(LayoutLines, give_the_same_lines_whatever_the_order_of_the_words) {
    std::vector<TextWord> words = {
        word("Invoice", 50, 700, 60, 12),  word("No.", 115, 701, 20, 12),
        word("42", 140, 700, 15, 12),      word("Date", 400, 700, 30, 12),
        word("Total", 50, 650, 40, 10),    word("12,50", 95, 650, 35, 10),
        word("Thanks", 50, 600, 50, 10),   word("for", 103, 600.5, 20, 9),
        word("paying", 126, 599.5, 45, 11)};
    const auto expected = texts(Layout::lines(words));
    // Date shares its row with the invoice number but starts 245 points after 42 ends, far beyond
    // three heights of 12, so it becomes a line of its own.
    EXPECT_EQ(expected, (std::vector<std::string>{"Invoice No. 42", "Date", "Total 12,50",
                                                  "Thanks for paying"}));
    // The fixed seed makes a failing order repeatable.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        std::shuffle(words.begin(), words.end(), random);
        EXPECT_EQ(texts(Layout::lines(words)), expected);
    }
    EXPECT_TRUE(Layout::lines({}).empty());
}

TEST(LayoutBlocks, join_lines_by_vertical_gap_and_horizontal_overlap) {
    const struct {
        const char* name;
        TextLine lower;
        std::size_t blocks;
    } cases[] = {
        {"gap of 20 points", lineAt("lower", 10, 70, 100, 10), 2},
        {"gap of 12 points", lineAt("lower", 10, 78, 100, 10), 1},
        {"overlap of 6 points", lineAt("lower", 10, 96, 100, 10), 2},
        {"overlap of 5 points", lineAt("lower", 10, 95, 100, 10), 1},
        {"no overlap, left edges far apart", lineAt("lower", 300, 90, 100, 10), 2},
        {"little overlap, left edges close", lineAt("lower", 15, 90, 2, 10), 1},
    };
    // The upper line spans y 100 to 110. A lower line at y 78 ends at 88 and leaves a gap of 12;
    // one at y 95 ends at 105 and overlaps by 5. The last two cases end at exactly 100, so only
    // their horizontal position decides. The limits themselves lie somewhere between the paired
    // cases.
    const TextLine upper = lineAt("upper", 10, 100, 100, 10);
    for (const auto& [name, lower, count] : cases) {
        EXPECT_EQ(Layout::blocks({lower, upper}, 612, 792).size(), count) << name;
    }
    EXPECT_TRUE(Layout::blocks({}, 612, 792).empty());
}

TEST(LayoutBlocks, keep_lines_top_down_and_box_the_block) {
    const auto blocks = Layout::blocks(
        {lineAt("second", 12, 88, 80, 10), lineAt("first", 10, 100, 100, 10)}, 612, 792);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(texts(blocks[0].lines), (std::vector<std::string>{"first", "second"}));
    // The union of both lines: x from 10 to 110, y from 88 to 110.
    EXPECT_EQ(blocks[0].bbox, (Box{10, 88, 100, 22}));
}

TEST(LayoutBlocks, without_text_take_half_the_line_height_as_character_width) {
    // Median height 10 gives a character width of 5: left edges 7.5 apart
    // still join; 7.6 apart (and no overlap) do not.
    for (const auto& [shift, count] : {std::pair{7.5, 1u}, std::pair{7.6, 2u}}) {
        // Lines one point wide cannot overlap at these shifts, which leaves the distance of the
        // left edges to decide: the limit is one and a half character widths, 1.5 times 5.
        const auto blocks = Layout::blocks(
            {lineAt("", 10, 100, 1, 10), lineAt("", 10 + shift, 88, 1, 10)}, 612, 792);
        EXPECT_EQ(blocks.size(), count) << shift;
    }
}

TEST(LayoutBlocks, classify_alignment_by_the_spread_of_edges) {
    // Twenty characters in 100 points: a median character width of 5.
    const TextLine top = lineAt("aaaaaaaaaaaaaaaaaaaa", 100, 100, 100, 10);
    const struct {
        const char* name;
        TextLine second;
        TextBlock::Align align;
    } cases[] = {
        {"equal left edges", lineAt("aaaaaaaaaaaaaa", 100, 88, 70, 10), TextBlock::Align::left},
        {"equal right edges", lineAt("aaaaaaaaaaaaaa", 130, 88, 70, 10), TextBlock::Align::right},
        {"right edges 12 apart", lineAt("aaaaaaaaaaaaaaaaaa", 130, 88, 82, 10),
         TextBlock::Align::center},
        {"right edges 9 apart", lineAt("aaaaaaaaaaaaaaaaaa", 130, 88, 79, 10),
         TextBlock::Align::right},
    };
    for (const auto& [name, second, align] : cases) {
        const auto blocks = Layout::blocks({top, second}, 612, 792);
        // An assertion rather than an expectation, because blocks[0] is read next.
        ASSERT_EQ(blocks.size(), 1u) << name;
        EXPECT_EQ(blocks[0].align, align) << name;
    }
    // A single line has no spread on either side, and left wins that tie.
    EXPECT_EQ(Layout::blocks({top}, 612, 792)[0].align, TextBlock::Align::left);
}

TEST(LayoutBlocks, count_perceived_characters_for_the_character_width) {
    // "é" written as e and a combining accent is one character: 4 characters
    // in 40 points give a width of 10, so left edges 15 apart still join.
    const auto blocks = Layout::blocks(
        {lineAt("e\u0301t\u00e9s", 100, 100, 40, 10), lineAt("abcd", 115, 88, 1, 10)}, 612, 792);
    EXPECT_EQ(blocks.size(), 1u);
}

TEST(LayoutScript, tells_latin_arabic_mixed_and_digits) {
    // Latin is also the answer for what is neither Arabic nor digits, such as dashes or Greek
    // letters. Arabic digits count as arabic even without a letter, and a fraction sign counts as
    // a digit.
    const struct {
        const char* text;
        TextBlock::Script script;
    } cases[] = {
        {"Total 12,50", TextBlock::Script::latin},
        {"12,50", TextBlock::Script::digits},
        {"\u0641\u0627\u062a\u0648\u0631\u0629 \u0661\u0662\u0663", TextBlock::Script::arabic},
        {"\u0661\u0662", TextBlock::Script::arabic},
        {"\u0641\u0627\u062a\u0648\u0631\u0629 Total", TextBlock::Script::mixed},
        {"\u0395\u03bb\u03bb\u03ac\u03b4\u03b1", TextBlock::Script::latin},
        {"\u00bd", TextBlock::Script::digits},
        {"---", TextBlock::Script::latin},
        {"", TextBlock::Script::latin},
    };
    for (const auto& [text, script] : cases) {
        EXPECT_EQ(Layout::script(text), script) << text;
    }
}

TEST(LayoutBlocks, take_the_script_of_all_their_lines) {
    const auto blocks = Layout::blocks(
        {lineAt("Total", 10, 100, 100, 10), lineAt("\u0641\u0627\u062a", 10, 88, 100, 10)}, 612,
        792);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].script, TextBlock::Script::mixed);
}

TEST(LayoutSpread, is_the_range_of_the_values) {
    EXPECT_EQ(Layout::spread({}), 0);
    // From -2 to 7; an empty list gives 0 instead of failing.
    EXPECT_EQ(Layout::spread({3, -2, 7}), 9);
}

// Two tall columns: a gutter of 70 points on a page 600 wide.
std::vector<TextBlock> twoColumns(const std::string& left, const std::string& right) {
    // The sides alternate, and by top edge the order would be left 1, right 1, right 2, left 2, so
    // neither the input order nor a row-by-row reading can pass for a reading by columns.
    return {blockAt(left + "1", 50, 500, 200, 200), blockAt(right + "1", 320, 480, 200, 210),
            blockAt(left + "2", 50, 100, 200, 350), blockAt(right + "2", 320, 120, 200, 340)};
}

TEST(LayoutReadingOrder, reads_tall_columns_one_after_the_other) {
    EXPECT_EQ(firstLineTexts(Layout::readingOrder(twoColumns("L", "R"), 600, 800)),
              (std::vector<std::string>{"L1", "L2", "R1", "R2"}));
    const std::string arabic = "\u0641\u0627\u062a\u0648\u0631\u0629";
    // The x only tells the right column from the left. With Arabic text the right column is read
    // first.
    EXPECT_EQ(firstLineTexts(Layout::readingOrder(twoColumns(arabic, arabic + "x"), 600, 800)),
              (std::vector<std::string>{arabic + "x1", arabic + "x2", arabic + "1", arabic + "2"}));
}

TEST(LayoutReadingOrder, reads_short_columns_row_by_row) {
    // The second column covers less than 60 % of the content height.
    std::vector<TextBlock> blocks = {blockAt("note", 500, 600, 80, 50),
                                     blockAt("body", 50, 100, 400, 600),
                                     blockAt("title", 300, 699, 100, 1)};
    EXPECT_EQ(firstLineTexts(Layout::readingOrder(blocks, 600, 800)),
              (std::vector<std::string>{"body", "title", "note"}));

    // Two words give 12 Arabic letters against the 9 Latin ones in title and note; a single word
    // would give only 6.
    const std::string arabic =
        "\u0641\u0627\u062a\u0648\u0631\u0629 \u0641\u0627\u062a\u0648\u0631\u0629";
    // With Arabic dominating, the block reaching further right comes first.
    blocks[1].lines[0].text = arabic;
    EXPECT_EQ(firstLineTexts(Layout::readingOrder(blocks, 600, 800)),
              (std::vector<std::string>{arabic, "title", "note"}));
    // Body now reaches only x 250 and title 400, so title comes first. The line inside keeps its
    // old box, so the order follows the box of the block.
    blocks[1].bbox.w = 200;
    EXPECT_EQ(firstLineTexts(Layout::readingOrder(blocks, 600, 800)),
              (std::vector<std::string>{"title", arabic, "note"}));
}

TEST(LayoutReadingOrder, keeps_the_built_order_of_blocks_at_the_same_place) {
    const std::vector<TextBlock> blocks = {blockAt("first", 50, 100, 100, 10),
                                           blockAt("second", 50, 100, 100, 10),
                                           blockAt("third", 50, 100, 100, 10)};
    // With identical boxes no position can decide, so the sort has to be stable.
    EXPECT_EQ(firstLineTexts(Layout::readingOrder(blocks, 600, 800)),
              (std::vector<std::string>{"first", "second", "third"}));
}

} // namespace layout_test
} // namespace rz
