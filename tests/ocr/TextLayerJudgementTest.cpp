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
    // One sure word, the token and two tokens that are no words: a ratio of
    // 1/2 or 1/4.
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
        // Words in the punctuation around them.
        {"(IUAC),", true},
        {"\u00abBonjour\u00bb", true},
        {"\u201cDER\u201d.", true},
        {"((Brr))", false},
        {"...", false},
        // Vowels beyond the listed ones, and in capitals.
        {"\u00d8L", false},
        {"\u00d8RESUND", true},
        {"CR\u00c8ME", true},
        {"K\u00c5R", true},
        // Alphabets that write their vowels.
        {"\u0421\u0447\u0451\u0442", true}, // Счёт
        {"\u041a\u041f\u041f", false},      // КПП
        {"\u03a6\u03a0\u0391", true},       // ΦΠΑ
        // Scripts whose words need no vowel letter, or one character.
        {"\u05e9\u05dc\u05d5\u05dd", true},                   // שלום
        {"\u0915\u0947", true},                               // के
        {"\u0e43\u0e1a\u0e40\u0e2a\u0e23\u0e47\u0e08", true}, // ใบเสร็จ
        {"\u8acb\u6c42\u66f8", true},                         // 請求書
        {"\u30d5\u30a1\u30a4\u30eb\u3092", true},             // ファイルを
        // Letters of two scripts in one token, as a font without its map
        // to text gives them.
        {"T\u043et\u0430l", false},
        {"\u05e9\u03b1\u0436", false},
    };
    for (const auto& [token, wordLike] : cases) {
        const std::string text = aWord + " " + token + " :: ++";
        const auto reason = TextReader::unusableReason({pageWithText(text)});
        if (wordLike) {
            EXPECT_EQ(reason, std::nullopt) << token;
        } else {
            EXPECT_EQ(reason, "only 25% word-like tokens") << token;
        }
    }
}

TEST(TextLayerJudgement, counts_each_token_once) {
    // A table of contents whose dot leaders outnumber its words, and a table
    // whose every row repeats the same labels.
    std::vector<TextLine> contents{placedLine("Table of Contents")};
    std::vector<TextLine> table{placedLine("Statement of account March 2024")};
    for (int i = 1; i <= 12; ++i) {
        contents.push_back(placedLine(std::to_string(i) + " Chapter heading " + repeated(" .", 30) +
                                      " " + std::to_string(i * 4)));
        table.push_back(placedLine("CB " + std::to_string(i) + "/03 - HT TTC x " +
                                   std::to_string(10 + i) + ",50"));
    }
    EXPECT_EQ(TextReader::unusableReason({pageOf(contents)}), std::nullopt);
    EXPECT_EQ(TextReader::unusableReason({pageOf(table)}), std::nullopt);

    // Glyphs of no letter stay no words, however often they come.
    std::vector<TextLine> garbage;
    for (int i = 0; i < 12; ++i) {
        garbage.push_back(placedLine("!#$% &'() *+,- Total ./:;"));
    }
    EXPECT_EQ(TextReader::unusableReason({pageOf(garbage)}), "only 20% word-like tokens");
}

TEST(TextLayerJudgement, reads_marks_as_part_of_their_letter) {
    // Vietnamese with its accents decomposed, as some producers write it:
    // more than one scalar in five is a combining mark.
    const std::string vietnamese =
        "Ho\u0301a \u0111o\u031b\u0302n gia\u0301 tri\u0323 gia t\u0103ng "
        "Ca\u0309m o\u031b\u0301n quy\u0301 kha\u0301ch \u0111a\u0303 thanh toa\u0301n "
        "\u0111\u00e2\u0300y \u0111u\u0309 ho\u0301a \u0111o\u031b\u0302n";
    EXPECT_EQ(TextReader::unusableReason({pageWithText(vietnamese)}), std::nullopt);
    // A private-use glyph with a mark on it is still no character.
    std::string marked;
    for (int i = 0; i < 20; ++i) {
        marked += "\uE001\u0301\uE002\u0301 Total ";
    }
    EXPECT_EQ(TextReader::unusableReason({pageWithText(marked)}), "only 71% real characters");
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

TEST(TextLayerJudgement, takes_overhanging_lines_for_a_broken_layer_only_beyond_a_tenth) {
    // Twenty lines on a page 612 points wide, some of them overhanging its
    // right edge by 5.5 points, or lying wholly beside or below it.
    const auto layer = [](int overhanging, std::optional<Box> outside = std::nullopt) {
        std::vector<TextLine> lines;
        for (int i = 0; i < 20; ++i) {
            const Box box = i < overhanging ? Box{500, 700.0 - i * 14, 117.5, 12}
                                            : Box{72, 700.0 - i * 14, 200, 12};
            lines.push_back(placedLine("Ordinary line " + std::to_string(i), box));
        }
        if (outside) {
            lines.back().bbox = *outside;
        }
        return std::vector<TextPage>{pageOf(lines)};
    };
    EXPECT_EQ(TextReader::brokenLayerReason(layer(1)), std::nullopt);
    EXPECT_EQ(TextReader::brokenLayerReason(layer(2)), std::nullopt) << "a tenth";
    EXPECT_EQ(TextReader::brokenLayerReason(layer(3)), "text placed outside the page");
    for (const Box& outside :
         {Box{615, 300, 40, 12}, Box{-60, 300, 50, 12}, Box{72, -20, 100, 12}}) {
        EXPECT_EQ(TextReader::brokenLayerReason(layer(0, outside)), "text placed outside the page")
            << outside.json();
    }
    EXPECT_EQ(TextReader::brokenLayerReason(layer(0, Box{72, 900, 100, 12})), std::nullopt)
        << "the top edge is not tested";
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

TEST(TextLayerJudgement, takes_a_fifth_of_one_letter_lines_for_split_words) {
    // A page number in roman figures, a mark set in a symbol font, a unit alone
    // in its column: one such line among others splits no words.
    EXPECT_EQ(TextReader::brokenLayerReason(layerWith(placedLine("i"), 5)), std::nullopt);
    std::vector<TextLine> split;
    for (const char* letter : {"t", "o", "t", "a", "l"}) {
        split.push_back(placedLine(letter));
    }
    for (int i = 0; i < 20; ++i) {
        split.push_back(placedLine("Ordinary line " + std::to_string(i)));
    }
    EXPECT_EQ(TextReader::brokenLayerReason({pageOf(split)}), "words split into one-letter lines");
    split.pop_back();
    split.erase(split.begin());
    EXPECT_EQ(TextReader::brokenLayerReason({pageOf(split)}), std::nullopt) << "4 in 23";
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
