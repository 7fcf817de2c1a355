/*
 * Covers the path from a recognised line to searchable text and back to a place on the page. Fold
 * turns digits into ASCII and simplifies text for comparison, Pattern reports matches as byte
 * ranges, and ExLine joins a line's words while remembering which range each word fills. A range
 * in that text can then be turned into the box of the words it touches. exLines does this for a
 * whole document, numbering the lines page by page.
 */
#include "ocr/ExLine.h"

#include "ocr/Fold.h"
#include "ocr/Pattern.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace rz {
namespace ex_line_test {

TextWord wordAt(std::string text, double x, double width = 20) {
    // The word confidence of 0.9 differs from the line's 0.8 below, so a test can tell which of
    // the two was carried over.
    return TextWord{std::move(text), 0.9, Box{x, 100, width, 10}};
}

// Needs at least one word, because the box starts from the first. The line's own text is
// deliberately unlike its words, so a result built from it instead of from them would show.
TextLine lineOfWords(std::vector<TextWord> words) {
    Box box = words.front().bbox;
    for (const TextWord& word : words) {
        box = box.union_(word.bbox);
    }
    return TextLine{"ignored  spacing", 0.8, box, std::move(words)};
}

std::vector<std::string> wordTexts(const ExLine& line) {
    std::vector<std::string> texts;
    for (const auto& word : line.wordRanges) {
        // Cutting the words out of the joined text, not reading them from the input, makes a wrong
        // offset visible.
        texts.emplace_back(word.range.of(line.text));
    }
    return texts;
}

TEST(Fold, digits_turns_arabic_digits_and_separators_into_ascii) {
    EXPECT_EQ(Fold::digits("\u0661\u0662\u0663\u066B\u0664\u0665"), "123.45");
    EXPECT_EQ(Fold::digits("\u06F0\u06F9\u066C\u0660"), "09,0");
    EXPECT_EQ(Fold::digits("Caf\u00E9 \u0663x"), "Caf\u00E9 3x");
    // Malformed bytes pass through untouched.
    EXPECT_EQ(Fold::digits(std::string("a\xff\xc3") + "\u0661"), std::string("a\xff\xc3") + "1");
}

TEST(Fold, text_folds_case_and_diacritics_and_splits_only_on_spaces_and_tabs) {
    const struct {
        std::string input;
        std::string folded;
    } cases[] = {
        {"  Caf\u00E9\tCR\u00C8ME ", "cafe creme"},
        {"a\u00A0B", "a\u00A0b"}, // a no-break space stays inside its piece
        {"A\nB  C", "a\nb c"},    // so does a line break
        {"Cafe\u0301", "cafe"},   // a decomposed accent too
        {"\u0627\u0644\u0645\u0628\u0644\u063A \u0661\u0662",
         "\u0627\u0644\u0645\u0628\u0644\u063A 12"},
        {"Stra\u00DFe", "strasse"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Fold::text(c.input), c.folded) << c.input;
    }
}

TEST(Pattern, reports_every_group_and_leaves_groups_that_did_not_take_part_absent) {
    static const Pattern either("(a)|(b)");
    const auto matches = either.ranges("b");
    ASSERT_EQ(matches.size(), 1u);
    // Group 0 is the whole match, so two bracketed groups give three entries. A group's number
    // stays its index even when an earlier group took no part.
    ASSERT_EQ(matches[0].groups.size(), 3u);
    EXPECT_EQ(matches[0].groups[0], (TextRange{0, 1}));
    EXPECT_FALSE(matches[0].groups[1].has_value());
    EXPECT_EQ(matches[0].groups[2], (TextRange{0, 1}));
}

TEST(Pattern, ranges_are_byte_offsets_into_the_utf8_text) {
    static const Pattern number("\\d+");
    // The accented letters and the Arabic digits take two bytes each, so the first number spans
    // bytes 6 to 10. Character positions, 4 to 6, would cut the wrong piece out of the text.
    const std::string text = "\u00E9t\u00E9 \u0661\u0662 42";
    const auto matches = number.ranges(text);
    ASSERT_EQ(matches.size(), 2u); // \d matches any decimal digit
    EXPECT_EQ(matches[0].range.of(text), "\u0661\u0662");
    EXPECT_EQ(matches[1].range.of(text), "42");
}

TEST(Pattern, matches_case_insensitively_unless_asked_otherwise) {
    static const Pattern insensitive("[A-Z]{3}");
    static const Pattern sensitive("[A-Z]{3}", Pattern::Matching::caseSensitive);
    EXPECT_TRUE(insensitive.foundIn("eur"));
    EXPECT_FALSE(sensitive.foundIn("eur"));
    EXPECT_TRUE(sensitive.foundIn("EUR"));
}

TEST(Pattern, one_compiled_pattern_serves_many_threads_at_once) {
    static const Pattern word("\\p{L}+");
    // Threads only count failures here, and the total is checked once they have all been joined.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                if (word.ranges("un deux trois \u0648\u0627\u062D\u062F").size() != 4) {
                    ++wrong;
                }
            }
        });
    }
    for (auto& thread : threads) {
        // Joining must come before the counter is read, and before the vector goes away:
        // destroying a thread that is still joinable ends the program.
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}

TEST(ExLine, joins_digit_folded_words_with_single_spaces) {
    const TextLine line =
        lineOfWords({wordAt("Total", 10), wordAt("\u0661\u0662\u0663\u066B\u0664\u0665", 40)});
    const ExLine ex = ExLine::make(2, 7, line);
    EXPECT_EQ(ex.page, 2);
    EXPECT_EQ(ex.index, 7);
    // Digits are folded before the ranges are set, so "123.45" fills [6,12) although its Arabic
    // form is twice as many bytes.
    EXPECT_EQ(ex.text, "Total 123.45");
    EXPECT_EQ(ex.folded, "total 123.45");
    EXPECT_EQ(ex.bbox, line.bbox);
    EXPECT_EQ(ex.conf, 0.8);
    EXPECT_EQ(wordTexts(ex), (std::vector<std::string>{"Total", "123.45"}));
    EXPECT_EQ(ex.wordRanges[1].box, line.words[1].bbox);
}

TEST(ExLine, an_empty_word_still_adds_its_space) {
    const ExLine ex =
        ExLine::make(0, 0, lineOfWords({wordAt("12", 0), wordAt("", 30), wordAt("EUR", 60)}));
    EXPECT_EQ(ex.text, "12  EUR");
    // Folding collapses the double space that the joined text keeps, so "EUR" starts at 4 in text
    // but at 3 in folded. Word ranges index text and must not be applied to folded.
    EXPECT_EQ(ex.folded, "12 eur");
    EXPECT_EQ(wordTexts(ex), (std::vector<std::string>{"12", "", "EUR"}));
}

TEST(ExLine, a_line_without_words_is_one_word_of_its_own_text) {
    const TextLine line{"Net \u0665  EUR", 0.7, Box{5, 6, 70, 8}, {}};
    const ExLine ex = ExLine::make(0, 0, line);
    // With no words to join, the line's own spacing survives, double space included.
    EXPECT_EQ(ex.text, "Net 5  EUR");
    ASSERT_EQ(ex.wordRanges.size(), 1u);
    // The range ends at the folded length of 10 bytes; the original text has 11.
    EXPECT_EQ(ex.wordRanges[0].range, (TextRange{0, ex.text.size()}));
    EXPECT_EQ(ex.wordRanges[0].box, line.bbox);
}

TEST(ExLine, box_for_a_range_covers_the_words_it_overlaps) {
    // Words "ab" [0,2), "cd" [3,5), "ef" [6,8).
    TextWord ab{"ab", 1, Box{0, 10, 20, 10}};
    TextWord cd{"cd", 1, Box{30, 8, 20, 14}};
    TextWord ef{"ef", 1, Box{60, 10, 20, 10}};
    // The line's box is larger than the words' union, Box{0, 8, 80, 14}, so falling back to it can
    // be told apart from covering every word.
    const TextLine line{"", 1, Box{0, 0, 100, 30}, {ab, cd, ef}};
    const ExLine ex = ExLine::make(0, 0, line);

    EXPECT_EQ(ex.box(TextRange{1, 1}), line.bbox);           // empty range
    // Range ends are exclusive: "ab" stops at 2 and "cd" starts at 3, so no word is touched and
    // the line's box is returned.
    EXPECT_EQ(ex.box(TextRange{2, 3}), line.bbox);           // only the separating space
    EXPECT_EQ(ex.box(TextRange{3, 5}), cd.bbox);             // one word
    // Touching part of a word takes its whole box. x runs from 0 to 50 and y from 8 to 22, as "cd"
    // is the taller word.
    EXPECT_EQ(ex.box(TextRange{1, 4}), (Box{0, 8, 50, 14})); // end of ab and start of cd
    EXPECT_EQ(ex.box(TextRange{0, 8}), (Box{0, 8, 80, 14}));
}

TEST(ExLine, document_lines_keep_the_page_index_and_count_lines_per_page) {
    auto block = [](std::vector<std::string> texts) {
        TextBlock made{{}, TextBlock::Script::latin, TextBlock::Align::left, {}};
        for (auto& text : texts) {
            made.lines.push_back(TextLine{text, 1, {}, {TextWord{text, 1, {}}}});
        }
        return made;
    };
    // Page indexes 3 and 5 match neither the pages' positions in the document nor each other's
    // successor, so a page number taken from a loop counter would fail.
    const TextPage third{3,
                         600,
                         800,
                         0,
                         std::nullopt,
                         TextPage::Source::layer,
                         1,
                         {block({"a", "b"}), block({"c"})}};
    const TextPage fifth{5, 600, 800, 0, std::nullopt, TextPage::Source::layer, 1, {block({"d"})}};
    const auto lines = exLines(TextDocument{{third, fifth}});
    ASSERT_EQ(lines.size(), 4u);
    // The count runs on across blocks, giving "c" index 2, and starts again at 0 on the next page.
    const std::vector<std::tuple<std::int64_t, std::int64_t, std::string>> expected = {
        {3, 0, "a"}, {3, 1, "b"}, {3, 2, "c"}, {5, 0, "d"}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(std::tuple(lines[i].page, lines[i].index, lines[i].text), expected[i]);
    }
    EXPECT_TRUE(exLines(TextDocument{}).empty());
}

} // namespace ex_line_test
} // namespace rz
