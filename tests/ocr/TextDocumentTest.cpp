/*
 * Checks the text document model: joining text, box arithmetic, and writing and reading JSON.
 * Small builders make pages with just the text a test needs, while sampleDocument fills in the
 * fields with varied values for the JSON tests. The reading tests mostly write that document,
 * change the parsed JSON and read it again, so each failure comes from one known change. Errors
 * are expected as TextDocumentError, with separate cases for writing and reading.
 */
#include "ocr/TextDocument.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

namespace rz {
namespace text_document_test {

// The line holds one word with the same text and box, however many words the text has.
TextLine lineOf(std::string text, Box box = {}) {
    return TextLine{text, 1.0, box, {TextWord{text, 1.0, box}}};
}

// The block's own box stays zero; the tests that use this builder look at text and order, not at
// layout.
TextBlock blockOf(std::vector<TextLine> lines) {
    return TextBlock{{}, TextBlock::Script::latin, TextBlock::Align::left, std::move(lines)};
}

TextPage pageOf(std::int64_t index, std::vector<TextBlock> blocks) {
    return TextPage{
        index, 612, 792, 0, std::nullopt, TextPage::Source::layer, 1.0, std::move(blocks)};
}

// Picks values that are easily lost in JSON: text outside ASCII, a right-to-left word, fractions,
// a language on one page and none on the other, a negative rotation and a page without blocks.
TextDocument sampleDocument() {
    TextWord total{"Total", 0.93, Box{72.5, 700.25, 30.125, 10}};
    TextWord amount{"12,50 €", 0.5, Box{110, 700.25, 40, 10.5}};
    TextWord arabic{"فاتورة", 0.8, Box{300, 650, 45.75, 12}};
    TextLine first{"Total 12,50 €", 0.715, total.bbox.union_(amount.bbox), {total, amount}};
    TextLine second{"فاتورة", 0.8, arabic.bbox, {arabic}};
    TextBlock block{first.bbox.union_(second.bbox),
                    TextBlock::Script::mixed,
                    TextBlock::Align::center,
                    {first, second}};
    // 0.1 + 0.2 is not the double 0.3, so the confidence survives only if enough digits are
    // written.
    TextPage scanned{0, 595.276, 841.89, 90, "fr", TextPage::Source::ocr, 0.1 + 0.2, {block}};
    TextPage empty{1, 612, 792, -270, std::nullopt, TextPage::Source::layer, 1.0, {}};
    return TextDocument{{scanned, empty}};
}

// Lines are joined by one newline, blocks and pages by two. The separators go between items, so
// nothing follows the last one.
TEST(TextDocument, plain_text_separates_lines_blocks_and_pages) {
    TextPage first = pageOf(0, {blockOf({lineOf("a1"), lineOf("a2")}), blockOf({lineOf("b1")})});
    TextPage second = pageOf(1, {blockOf({lineOf("c")})});
    EXPECT_EQ(first.text(), "a1\na2\n\nb1");
    EXPECT_EQ((TextDocument{{first, second}}).text(), "a1\na2\n\nb1\n\nc");

    // An empty page still counts as an item: "x", two newlines, nothing, two newlines and "y" give
    // four newlines in a row. An empty block does the same within a page, hence the two newlines
    // before "z".
    TextPage middle = pageOf(1, {});
    EXPECT_EQ((TextDocument{{pageOf(0, {blockOf({lineOf("x")})}), middle,
                             pageOf(2, {blockOf({lineOf("y")})})}})
                  .text(),
              "x\n\n\n\ny");
    EXPECT_EQ(pageOf(0, {blockOf({}), blockOf({lineOf("z")})}).text(), "\n\nz");
    EXPECT_EQ(TextDocument{}.text(), "");
}

TEST(TextDocument, page_lines_run_block_by_block) {
    TextPage page = pageOf(0, {blockOf({lineOf("a1"), lineOf("a2")}), blockOf({lineOf("b1")})});
    std::vector<std::string> texts;
    for (const auto& line : page.lines()) {
        texts.push_back(line.text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"a1", "a2", "b1"}));
}

// A box of zero size still counts as a point: (20, 5) widens the first box to 20 and leaves its
// height at 10. In the second pair x runs from 0 to 6 and y from -3 to 2, which makes the height
// 5.
TEST(Box, union_covers_both_boxes_even_of_zero_size) {
    EXPECT_EQ((Box{0, 0, 10, 10}).union_(Box{20, 5, 0, 0}), (Box{0, 0, 20, 10}));
    EXPECT_EQ((Box{5, -3, 1, 1}).union_(Box{0, 0, 2, 2}), (Box{0, -3, 6, 5}));
}

TEST(Box, from_rectangle_normalises_negative_sizes) {
    // A negative size means that the origin is the far corner: 10 - 4 = 6 and 10 - 2 = 8 become
    // the new origin, and the sizes turn positive.
    EXPECT_EQ(Box::from(Rect{10, 10, -4, -2}), (Box{6, 8, 4, 2}));
    EXPECT_EQ(Box::from(Rect{1, 2, 3, 4}), (Box{1, 2, 3, 4}));
    EXPECT_EQ((Box{1, 2, 3, 4}).rect(), (Rect{1, 2, 3, 4}));
}

TEST(Box, derived_edges_and_middles) {
    Box box{10, 20, 30, 40};
    EXPECT_EQ(box.maxX(), 40);
    EXPECT_EQ(box.maxY(), 60);
    EXPECT_EQ(box.midX(), 25);
    EXPECT_EQ(box.midY(), 40);
}

// The stored double decides, not the decimal in the source. 700.25 and 2.25 are exact ties and go
// to the even digit, 700.2 and 2.2. 0.05 is stored slightly above its decimal and gives 0.1, while
// 0.35 and 0.95 are slightly below and give 0.3 and 0.9. The sign of a negative zero stays.
TEST(Box, compact_text_rounds_like_printf_one_decimal) {
    struct Case {
        Box box;
        const char* text;
    };
    const Case cases[] = {
        {{12, 700.25, 80.349, 0}, "[12.0,700.2,80.3,0.0]"},
        {{-0.04, 0.05, 2.25, 0.35}, "[-0.0,0.1,2.2,0.3]"},
        {{-0.0, 1e6, -12.55, 0.95}, "[-0.0,1000000.0,-12.6,0.9]"},
    };
    for (const auto& [box, text] : cases) {
        EXPECT_EQ(box.json(), text);
        char expected[200];
        // Comparing with printf as well shows that the expected strings above are themselves
        // right. It needs a locale with a decimal point, which is why the locale test below has to
        // restore "C".
        std::snprintf(expected, sizeof expected, "[%.1f,%.1f,%.1f,%.1f]", box.x, box.y, box.w,
                      box.h);
        EXPECT_EQ(box.json(), expected);
    }
    const auto parsed = nlohmann::json::parse(Box{1, 2, 3, 4}.json());
    EXPECT_TRUE(parsed.is_array());
}

TEST(Box, compact_text_ignores_the_process_locale) {
    // setlocale returns null and changes nothing when the locale is not installed, so skipping
    // leaves nothing to restore.
    const char* german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    if (german == nullptr) {
        german = std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    }
    if (german == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    // A decimal comma here would turn four numbers into more list entries. EXPECT is needed
    // instead of ASSERT: a failure must not leave the test before the locale is put back, as the
    // setting holds for the whole process.
    EXPECT_EQ((Box{12.5, 0, 0, 0}).json(), "[12.5,0.0,0.0,0.0]");
    std::setlocale(LC_NUMERIC, "C");
}

TEST(TextDocument, json_round_trips_to_an_equal_document) {
    const TextDocument document = sampleDocument();
    // The second page has no language, so this also covers reading a page whose language key is
    // missing.
    const TextDocument readBack = TextDocument::fromJson(document.json());
    EXPECT_EQ(readBack, document);
    // Equal documents must have equal hashes, or lookups in unordered containers would miss them.
    EXPECT_EQ(std::hash<TextDocument>{}(readBack), std::hash<TextDocument>{}(document));
}

// Pins the exact bytes: no spaces, keys in alphabetical order, "é" and "/" not escaped. Fields of
// type double keep a decimal even when whole, as in 612.0, while index and rotation are written as
// integers.
TEST(TextDocument, json_is_compact_with_sorted_keys_and_names) {
    TextWord word{"é/x", 1, Box{1, 2, 3, 4}};
    TextLine line{"é/x", 1, word.bbox, {word}};
    TextBlock block{word.bbox, TextBlock::Script::digits, TextBlock::Align::right, {line}};
    TextPage page{3, 612, 792, 0, std::nullopt, TextPage::Source::ocr, 0.5, {block}};
    const std::string json = TextDocument{{page}}.json();
    const std::string box = R"({"h":4.0,"w":3.0,"x":1.0,"y":2.0})";
    const std::string wordJson = R"({"bbox":)" + box + R"(,"conf":1.0,"text":"é/x"})";
    EXPECT_EQ(json, R"({"pages":[{"blocks":[{"align":"right","bbox":)" + box +
                        R"(,"lines":[{"bbox":)" + box + R"(,"conf":1.0,"text":"é/x","words":[)" +
                        wordJson +
                        R"(]}],"script":"digits"}],"height_pt":792.0,"index":3,)"
                        R"("mean_conf":0.5,"rotation":0,"source":"ocr","width_pt":612.0}]})");
    EXPECT_EQ(TextDocument{}.json(), R"({"pages":[]})");
}

TEST(TextDocument, absent_language_guess_is_left_out_and_read_from_null_or_missing) {
    TextDocument document{{pageOf(0, {})}};
    EXPECT_EQ(document.json().find("lang_guess"), std::string::npos);

    auto json = nlohmann::json::parse(document.json());
    // An explicit null reads the same as a missing key, although writing never produces it here.
    json["pages"][0]["lang_guess"] = nullptr;
    EXPECT_FALSE(TextDocument::fromJson(json.dump()).pages[0].lang_guess.has_value());
    json["pages"][0]["lang_guess"] = "ar";
    EXPECT_EQ(TextDocument::fromJson(json.dump()).pages[0].lang_guess, "ar");
}

// JSON has no form for NaN or infinity. The bad value is placed at three depths, in a word, a
// block box and a page size, to show that none of them slips through; the minus sign brings in
// negative infinity too.
TEST(TextDocument, writing_a_non_finite_number_fails) {
    const double bad[] = {std::nan(""), std::numeric_limits<double>::infinity()};
    for (double value : bad) {
        TextDocument confidence = sampleDocument();
        confidence.pages[0].blocks[0].lines[0].words[1].conf = value;
        TextDocument box = sampleDocument();
        box.pages[0].blocks[0].bbox.w = value;
        TextDocument size = sampleDocument();
        size.pages[1].height_pt = -value;
        for (const auto& document : {confidence, box, size}) {
            try {
                (void)document.json();
                // Reached only when json() returns without throwing.
                ADD_FAILURE() << "written";
            } catch (const TextDocumentError& error) {
                EXPECT_EQ(error.errorCase(), TextDocumentError::Case::encodingFailed);
            }
        }
    }
}

TEST(TextDocument, writing_text_that_is_not_utf8_fails) {
    // The bytes FF and FE do not occur anywhere in valid UTF-8.
    TextDocument document{{pageOf(0, {blockOf({lineOf("\xff\xfe")})})}};
    EXPECT_THROW((void)document.json(), TextDocumentError);
}

// What matters is the value and not its spelling: 7.0 is accepted for an integer and 600 for a
// double. A fraction such as 1.5 for the index is refused in the next test.
TEST(TextDocument, reading_ignores_unknown_keys_and_accepts_whole_numbers_in_any_form) {
    auto json = nlohmann::json::parse(sampleDocument().json());
    json["extra"] = 1;
    json["pages"][0]["unknown"] = {1, 2};
    json["pages"][0]["blocks"][0]["bbox"]["z"] = "ignored";
    json["pages"][0]["index"] = 7.0;
    json["pages"][0]["width_pt"] = 600; // an integer where a double is due
    const TextDocument document = TextDocument::fromJson(json.dump());
    EXPECT_EQ(document.pages[0].index, 7);
    EXPECT_EQ(document.pages[0].width_pt, 600.0);
}

TEST(TextDocument, reading_fails_on_missing_keys_wrong_types_and_unknown_names) {
    const nlohmann::json valid = nlohmann::json::parse(sampleDocument().json());
    using Change = void (*)(nlohmann::json&);
    // Each change breaks one thing in a valid document. The lambdas capture nothing, so they
    // convert to plain function pointers. The huge index is 2^64 - 1, beyond a signed 64-bit
    // integer, and must be refused instead of wrapping round to -1.
    const std::pair<const char*, Change> changes[] = {
        {"missing height", [](nlohmann::json& j) { j["pages"][0].erase("height_pt"); }},
        {"missing pages", [](nlohmann::json& j) { j.erase("pages"); }},
        {"missing word box",
         [](nlohmann::json& j) {
             j["pages"][0]["blocks"][0]["lines"][0]["words"][0].erase("bbox");
         }},
        {"missing box side",
         [](nlohmann::json& j) { j["pages"][0]["blocks"][0]["bbox"].erase("h"); }},
        {"unknown source", [](nlohmann::json& j) { j["pages"][0]["source"] = "scan"; }},
        {"upper-case source", [](nlohmann::json& j) { j["pages"][0]["source"] = "OCR"; }},
        {"unknown script",
         [](nlohmann::json& j) { j["pages"][0]["blocks"][0]["script"] = "greek"; }},
        {"unknown align",
         [](nlohmann::json& j) { j["pages"][0]["blocks"][0]["align"] = "justify"; }},
        {"fraction index", [](nlohmann::json& j) { j["pages"][0]["index"] = 1.5; }},
        {"fraction rotation", [](nlohmann::json& j) { j["pages"][0]["rotation"] = 90.25; }},
        {"huge index", [](nlohmann::json& j) { j["pages"][0]["index"] = 18446744073709551615ULL; }},
        {"string number", [](nlohmann::json& j) { j["pages"][0]["mean_conf"] = "0.5"; }},
        {"number text",
         [](nlohmann::json& j) { j["pages"][0]["blocks"][0]["lines"][0]["text"] = 12; }},
        {"numeric language", [](nlohmann::json& j) { j["pages"][0]["lang_guess"] = 1; }},
        {"pages not a list", [](nlohmann::json& j) { j["pages"] = nlohmann::json::object(); }},
        {"page not an object", [](nlohmann::json& j) { j["pages"][0] = 1; }},
        {"document not an object", [](nlohmann::json& j) { j = nlohmann::json::array(); }},
    };
    for (const auto& [name, change] : changes) {
        // A fresh copy for every change keeps one fault from hiding the next.
        nlohmann::json changed = valid;
        change(changed);
        try {
            (void)TextDocument::fromJson(changed.dump());
            ADD_FAILURE() << name << " was read";
        } catch (const TextDocumentError& error) {
            EXPECT_EQ(error.errorCase(), TextDocumentError::Case::decodingFailed) << name;
        }
    }
    // Text that is not JSON must fail with the same error type, not with the parser's own. The
    // last entry is a complete document followed by a stray character, so reading may not stop at
    // the closing brace.
    for (const char* malformed : {"", "{", "{\"pages\":[}", "nul", "{\"pages\":[]} x"}) {
        EXPECT_THROW((void)TextDocument::fromJson(malformed), TextDocumentError) << malformed;
    }
}

// Goes through allCases, so a value added there is checked without touching the test.
TEST(TextDocument, enumerations_read_back_their_names) {
    for (auto script : allCases<TextBlock::Script>()) {
        EXPECT_EQ(fromRaw<TextBlock::Script>(toRaw(script)), script);
    }
    for (auto align : allCases<TextBlock::Align>()) {
        EXPECT_EQ(fromRaw<TextBlock::Align>(toRaw(align)), align);
    }
    for (auto source : allCases<TextPage::Source>()) {
        EXPECT_EQ(fromRaw<TextPage::Source>(toRaw(source)), source);
    }
    // The exact name and position are pinned too, since names that merely read back could still
    // differ from those in stored JSON. Matching respects case: "Layer" is not "layer".
    EXPECT_EQ(toRaw(allCases<TextBlock::Script>()[3]), "digits");
    EXPECT_FALSE(fromRaw<TextPage::Source>("Layer").has_value());
}

} // namespace text_document_test
} // namespace rz
