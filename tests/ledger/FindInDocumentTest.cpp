#include "ledger/FindInDocument.h"

#include <gtest/gtest.h>

namespace rz {
namespace find_in_document_test {

using Hit = FindInDocument::Hit;

// A word at x on a line at y, 10 points wide per character (by bytes, which
// is enough for boxes that only need to differ).
TextWord word(std::string text, double x, double y) {
    const double width = 10.0 * static_cast<double>(text.size());
    return TextWord{std::move(text), 0.9, Box{x, y, width, 12}};
}

// A line of words separated by single spaces, laid out from x = 50.
TextLine line(const std::vector<std::string>& words, double y) {
    TextLine made{"", 0.9, Box{50, y, 0, 12}, {}};
    double x = 50;
    for (const auto& text : words) {
        made.text += (made.text.empty() ? "" : " ") + text;
        made.words.push_back(word(text, x, y));
        x += made.words.back().bbox.w + 10;
    }
    made.bbox.w = x - 60;
    return made;
}

TextPage page(std::int64_t index, std::vector<TextLine> lines) {
    TextBlock block;
    block.lines = std::move(lines);
    return TextPage{index, 595, 842, 0, std::nullopt, TextPage::Source::layer, 1, {block}};
}

// Two pages stored out of order: the second has index 0.
TextDocument invoice() {
    return TextDocument{{
        page(3,
             {line({"Café", "Crème", "Brûlée"}, 700), line({"فاتورة", "ضريبية", "رقم", "٤٢"}, 680),
              line({"INVOICE", "Total", "TOTAL", "total"}, 660)}),
        page(0, {line({"Straße", "ŒUVRE", "Ｔｏｔａｌ"}, 500), line({"crème"}, 480),
                 line({"brûlée"}, 460)}),
    }};
}

TEST(FindInDocument, folds_case_accents_width_and_arabic_forms) {
    const auto document = invoice();
    const struct {
        std::string term;
        std::vector<std::pair<std::int64_t, std::string>> hits; // page and first word hit
    } cases[] = {
        {"CREME", {{3, "Café Crème Brûlée"}, {0, "crème"}}},
        {"cafe", {{3, "Café Crème Brûlée"}}},
        {"فاتوره", {{3, "فاتورة ضريبية رقم ٤٢"}}}, // ta marbuta as ha
        {"فَاتُورَة", {{3, "فاتورة ضريبية رقم ٤٢"}}}, // with harakat
        {"42", {{3, "فاتورة ضريبية رقم ٤٢"}}},     // Arabic-Indic digits
        {"strasse oeuvre", {{0, "Straße ŒUVRE Ｔｏｔａｌ"}}},
        {"  Crème \n\t Brûlée ", {{3, "Café Crème Brûlée"}}}, // runs of spaces are one
        {"total",
         {{3, "INVOICE Total TOTAL total"},
          {3, "INVOICE Total TOTAL total"},
          {3, "INVOICE Total TOTAL total"},
          {0, "Straße ŒUVRE Ｔｏｔａｌ"}}},
        {"crème brûlée", {{3, "Café Crème Brûlée"}}}, // not across the two lines of page 0
        {" \t\n", {}},
        {"\u0651", {}}, // folds to nothing
        {"zzz", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        const auto hits = FindInDocument::find(c.term, document, 500);
        std::vector<std::pair<std::int64_t, std::string>> found;
        for (const auto& hit : hits) {
            found.emplace_back(hit.page, hit.context);
        }
        EXPECT_EQ(found, c.hits);
    }
}

TEST(FindInDocument, boxes_cover_the_words_the_hit_touches) {
    const TextDocument document{{page(1, {line({"Net", "amount", "due"}, 300)})}};
    const auto& words = document.pages[0].blocks[0].lines[0].words;
    // Across the space between two words: both boxes.
    auto hits = FindInDocument::find("t amo", document, 10);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].box, words[0].bbox.union_(words[1].bbox));
    EXPECT_EQ(hits[0].page, 1);
    // Inside one word: that whole word.
    hits = FindInDocument::find("moun", document, 10);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].box, words[1].bbox);
    // Left to right, never overlapping.
    const TextDocument letters{{page(0, {line({"aaaa", "aaa"}, 100)})}};
    hits = FindInDocument::find("aa", letters, 10);
    ASSERT_EQ(hits.size(), 3u);
    const auto& letterWords = letters.pages[0].blocks[0].lines[0].words;
    EXPECT_EQ(hits[0].box, letterWords[0].bbox);
    EXPECT_EQ(hits[1].box, letterWords[0].bbox);
    EXPECT_EQ(hits[2].box, letterWords[1].bbox);
    // The limit keeps the first in reading order.
    EXPECT_EQ(FindInDocument::find("a", letters, 2).size(), 2u);
    EXPECT_EQ(FindInDocument::find("a", TextDocument{}, 2).size(), 0u);
}

TEST(FindInDocument, a_line_without_words_is_one_word) {
    TextLine bare{"  Référence : ABC-123  ", 0.5, Box{40, 200, 300, 14}, {}};
    const TextDocument document{{page(2, {bare})}};
    const auto hits = FindInDocument::find("abc", document, 10);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], (Hit{2, Box{40, 200, 300, 14}, "Référence : ABC-123"}));
}

TEST(FindInDocument, long_lines_give_sixty_characters_around_the_hit) {
    // 26 words of four characters: 129 characters in all.
    std::vector<std::string> words;
    for (char c = 'a'; c <= 'z'; ++c) {
        words.push_back(std::string(3, c) + "é");
    }
    const auto long_ = line(words, 100);
    const auto text = long_.text;
    const auto chars = [&](std::size_t from, std::size_t count) {
        // The test words are ASCII but for the final é (two bytes) of each.
        std::string out;
        std::size_t index = 0;
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t size = (static_cast<unsigned char>(text[i]) & 0xE0) == 0xC0 ? 2 : 1;
            if (index >= from && index < from + count) {
                out += text.substr(i, size);
            }
            ++index;
            i += size;
        }
        return out;
    };
    const TextDocument document{{page(0, {long_})}};
    const struct {
        std::string term;
        std::string context;
    } cases[] = {
        {"aaae", chars(0, 60) + "…"},        // at the start: no mark in front
        {"zzze", "…" + chars(69, 60)},       // at the end: the last 60
        {"kkke", "…" + chars(24, 60) + "…"}, // ten words of four and nine spaces before: from 24
        {"ccce", chars(0, 60) + "…"},        // word 2 starts at 10: not before 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        const auto hits = FindInDocument::find(c.term, document, 10);
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(hits[0].context, c.context);
    }
    EXPECT_EQ(FindInDocument::context(" \tshort line\t ", std::nullopt, {}), "short line");
}

} // namespace find_in_document_test
} // namespace rz
