#include "ocr/TextReader.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace rz {
namespace text_layer_judgement_test {

TextLine placedLine(std::string text, Box box = Box{72, 700, 200, 12}) {
    return TextLine{text, 1.0, box, {TextWord{text, 1.0, box}}};
}

TextPage pageOf(std::vector<TextLine> lines, std::int64_t index = 0) {
    TextBlock block{{}, TextBlock::Script::latin, TextBlock::Align::left, std::move(lines)};
    return TextPage{index, 612, 792, 0, std::nullopt, TextPage::Source::layer, 1.0, {block}};
}

// One page whose single line holds the text.
TextPage pageWithText(const std::string& text, std::int64_t index = 0) {
    return pageOf({placedLine(text)}, index);
}

std::string repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

const std::string aWord = "Internationalisation"; // 20 visible characters, word-like

TEST(TextLayerJudgement, needs_twenty_visible_characters_a_page_on_average) {
    const struct {
        std::vector<std::string> texts;
        bool tooShort;
    } cases[] = {
        {{"Bonjour Monsieur Paul"}, true},                         // 19 visible
        {{"Bonjour Monsieur Paulo"}, false},                       // 20
        {{"Facture  totales payées\n\t"}, false},                  // 20 and white space
        {{"Bonjour\nMonsieur\nPaul"}, true},                       // line breaks are white
        {{aWord + "abcde", aWord + "abcde", "Facturexx"}, true},   // 25, 25, 9
        {{aWord + "abcde", aWord + "abcde", "Facturexxx"}, false}, // 25, 25, 10
    };
    for (const auto& [texts, tooShort] : cases) {
        std::vector<TextPage> pages;
        for (const auto& text : texts) {
            pages.push_back(pageWithText(text, static_cast<std::int64_t>(pages.size())));
        }
        const auto reason = TextReader::unusableReason(pages);
        const bool judgedShort = reason == "fewer than 20 characters per page";
        EXPECT_EQ(judgedShort, tooShort) << texts.front() << ": " << reason.value_or("usable");
    }
}

TEST(TextLayerJudgement, counts_user_perceived_characters) {
    // "é" as e with a combining accent is one character: 19 in all.
    EXPECT_EQ(TextReader::unusableReason({pageWithText("Bonjour Monsieur Paue\u0301")}),
              "fewer than 20 characters per page");
}

TEST(TextLayerJudgement, rejects_private_use_glyphs_above_fifteen_percent) {
    const std::string glyph = "\uE001"; // a private-use scalar
    // 100 visible scalars in words of five, the glyphs among them.
    auto layer = [&](int glyphs) {
        std::string text;
        for (int i = 0; i < 20; ++i) {
            const std::string word = i * 5 < glyphs ? repeated(glyph, 5) : "Total";
            text += word + " ";
        }
        return text;
    };
    EXPECT_EQ(TextReader::unusableReason({pageWithText(layer(20))}), "only 80% real characters");
    EXPECT_EQ(TextReader::unusableReason({pageWithText(layer(15))}), std::nullopt);
    std::string sixteen = layer(15);
    sixteen.replace(sixteen.find("Total"), 1, glyph);
    EXPECT_EQ(TextReader::unusableReason({pageWithText(sixteen)}), "only 84% real characters");
    EXPECT_EQ(TextReader::unusableReason({pageWithText(repeated("\uFFFD", 30))}),
              "only 0% real characters");
}

TEST(TextLayerJudgement, tells_word_like_tokens) {
    // One sure word and the token twice: a ratio of 1 or 1/3.
    const struct {
        const char* token;
        bool wordLike;
    } cases[] = {
        {"Total", true},
        {"\u00e9t\u00e9", true},
        {"e\u0301te\u0301", true},
        {"\u0641\u0627\u062a\u0648\u0631\u0629", true},
        {"12,50", true},
        {"N\u00b012", true},
        {"TTC", false},
        {"HT", false},
        {"\u20ac", false},
        {"Bxl2", false},
        {"Brr", false},
        {"Tot4l", true},
        {"--", false},
        {"Tx4l", false},
    };
    for (const auto& [token, wordLike] : cases) {
        const std::string text = aWord + " " + token + " " + token;
        const auto reason = TextReader::unusableReason({pageWithText(text)});
        if (wordLike) {
            EXPECT_EQ(reason, std::nullopt) << token;
        } else {
            EXPECT_EQ(reason, "only 33% word-like tokens") << token;
        }
    }
}

TEST(TextLayerJudgement, needs_nine_lines_in_ten_with_a_position) {
    auto layer = [](int unplaced) {
        std::vector<TextLine> lines;
        for (int i = 0; i < 10; ++i) {
            const Box box =
                i < unplaced ? Box{72, 700.0 - i * 14, 0.5, 12} : Box{72, 700.0 - i * 14, 100, 12};
            lines.push_back(placedLine("Total " + std::to_string(i), box));
        }
        return pageOf(lines);
    };
    EXPECT_EQ(TextReader::unusableReason({layer(1)}), std::nullopt);
    EXPECT_EQ(TextReader::unusableReason({layer(2)}), "only 80% of lines have positions");
}

TEST(TextLayerJudgement, rejects_the_same_text_on_every_page) {
    const TextPage page = pageWithText("Scanned with a demo version");
    EXPECT_EQ(TextReader::unusableReason({page, page}), "the same text on every page");
    EXPECT_EQ(TextReader::unusableReason({page}), std::nullopt);
    // The whole document counts, beyond the three pages of the sample.
    EXPECT_EQ(TextReader::unusableReason({page, page, page, pageWithText("Another page text")}),
              std::nullopt);
    EXPECT_EQ(TextReader::unusableReason({}), "no pages");
    EXPECT_FALSE(TextReader::isUsable({}));
    EXPECT_TRUE(TextReader::isUsable({page}));
}

TEST(TextLayerJudgement, samples_only_the_first_three_pages) {
    std::vector<TextPage> pages;
    for (int i = 0; i < 3; ++i) {
        pages.push_back(pageWithText(aWord + " page " + std::to_string(i), i));
    }
    pages.push_back(pageWithText(repeated("\uE000", 40), 3));
    EXPECT_EQ(TextReader::unusableReason(pages), std::nullopt);
}

// Five lines on one page: the first one given, four ordinary ones.
std::vector<TextPage> layerWith(const TextLine& first, int ordinaryLines = 4) {
    std::vector<TextLine> lines{first};
    for (int i = 0; i < ordinaryLines; ++i) {
        lines.push_back(
            placedLine("Ordinary line " + std::to_string(i), Box{72, 600.0 - i * 14, 200, 12}));
    }
    return {pageOf(lines)};
}

TEST(TextLayerJudgement, finds_text_placed_off_the_page) {
    const struct {
        Box box;
        bool outside;
    } cases[] = {
        {Box{-2.5, 700, 100, 12}, true},  {Box{-2, 700, 100, 12}, false},
        {Box{500, 700, 114.5, 12}, true}, {Box{500, 700, 114, 12}, false},
        {Box{72, -2.5, 100, 12}, true},   {Box{72, 2000, 100, 12}, false},
    };
    for (const auto& [box, outside] : cases) {
        const auto reason = TextReader::brokenLayerReason(layerWith(placedLine("Total", box)));
        EXPECT_EQ(reason == "text placed outside the page", outside)
            << box.json() << ": " << reason.value_or("whole");
    }
    EXPECT_EQ(TextReader::brokenLayerReason(layerWith(placedLine("Total", Box{-50, 0, 1, 1}), 3)),
              std::nullopt)
        << "four lines are too few to judge";
}

TEST(TextLayerJudgement, finds_one_letter_lines_and_numbers_glued_to_dates) {
    const struct {
        const char* text;
        std::optional<std::string> reason;
    } cases[] = {
        {"a", "words split into one-letter lines"},
        {"\u00e9", "words split into one-letter lines"},
        {" b\t", "words split into one-letter lines"},
        {"A", std::nullopt},
        {"ab", std::nullopt},
        {"12/03/2024Total", "numbers glued to dates or words"},
        {"1,5012/03/2024", "numbers glued to dates or words"},
        {"Due 1.5012/03/2024", "numbers glued to dates or words"},
        {"12/03/2024 Total", std::nullopt},
        {"1,50 12/03/2024", std::nullopt},
    };
    for (const auto& [text, reason] : cases) {
        EXPECT_EQ(TextReader::brokenLayerReason(layerWith(placedLine(text))), reason) << text;
    }
}

TEST(TextLayerJudgement, tests_placement_before_split_words_before_glued_numbers) {
    std::vector<TextLine> lines = {placedLine("12/03/2024Total"), placedLine("a"),
                                   placedLine("Total", Box{-10, 700, 10, 10}), placedLine("x"),
                                   placedLine("y")};
    EXPECT_EQ(TextReader::brokenLayerReason({pageOf(lines)}), "text placed outside the page");
    lines[2].bbox.x = 72;
    EXPECT_EQ(TextReader::brokenLayerReason({pageOf(lines)}), "words split into one-letter lines");
}

} // namespace text_layer_judgement_test
} // namespace rz
