#include "ToolsFixture.h"
#include "ocr/TextRecognizer.h"
#include "pdftools/PDFTools.h"
#include "pdftools/ShownWords.h"

#include <gtest/gtest.h>

namespace rz {
namespace redaction_test {

using tools_fixture::at;

std::optional<PDFTools::Failure> toolFailure(const std::function<void()>& action) {
    try {
        action();
    } catch (const PDFTools::Failure& failure) {
        return failure;
    }
    return std::nullopt;
}

TEST(RedactionWords, are_pieces_of_four_characters_or_more_without_their_punctuation) {
    const struct {
        std::string text;
        std::vector<std::string> words;
    } cases[] = {
        {"IBAN: FR76 3000 6000 0112 3456 7890 189.",
         {"IBAN", "FR76", "3000", "6000", "0112", "3456", "7890"}},
        {"«Hello», world!\nfoo\tbar-baz", {"Hello", "world", "bar-baz"}},
        {"123 été, (été) Société", {"Société"}},
        {"  \n\n ", {}},
        {"...!!!", {}},
        {"Total\u00a0amount", {"Total", "amount"}},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(PDFTools::words(example.text), example.words) << example.text;
    }
    EXPECT_EQ(PDFTools::counts({"Paid", "Total", "Paid"}),
              (std::map<std::string, std::int64_t>{{"Paid", 2}, {"Total", 1}}));
}

class Redaction : public ::testing::Test {
protected:
    tools_fixture::ToolsStore books;
    PDFTools tools{books.store()};
};

TEST_F(Redaction, refuses_an_empty_box_list_and_a_box_beyond_the_last_page) {
    const std::string document = books.addDocument(tools_fixture::pagesPDF(2));
    EXPECT_EQ(toolFailure([&] { tools.redact("no-such-document", {}, true, at()); }),
              PDFTools::Failure::nothingToRedact());
    EXPECT_EQ(toolFailure([&] {
                  tools.redact(document, {{4, {72, 72, 100, 20}}}, true, at());
              }),
              PDFTools::Failure::redactionUnverified(5));
    EXPECT_TRUE(books.filesUnder("derived/" + document).empty());
    EXPECT_TRUE(books.events(document).empty());
}

TEST_F(Redaction, redraws_only_boxed_pages_as_pictures_with_a_footer_and_counts_what_it_did) {
    const std::string document = books.addDocument(tools_fixture::pagesPDF(3));
    // "Page 1 of the contract" stands at (72, 650) in 36-point type; the
    // first box covers "Page", which the other pages show too, so no word is
    // checked. The second box covers nothing, the last the footer's place.
    const DerivedFileRecord copy = tools.redact(document,
                                                {{0, {66, 638, 94, 44}},
                                                 {0, {400, 300, 100, 100}},
                                                 {1, {66, 638, 94, 44}},
                                                 {1, {10, 5, 200, 25}}},
                                                true, at());
    EXPECT_EQ(copy.op, "redact");
    EXPECT_EQ(copy.pageCount, 3);
    ASSERT_TRUE(copy.paramsJson);
    const std::string prefix = R"({"regions":4,"pages":2,"words_checked":0,"ocr_lines":)";
    ASSERT_EQ(copy.paramsJson->substr(0, prefix.size()), prefix);
    // A line read on each boxed page.
    EXPECT_GE(std::stoi(copy.paramsJson->substr(prefix.size())), 2) << *copy.paramsJson;
    EXPECT_EQ(books.events(document).back().summary, "Copy made: redacted, verified");

    const auto pages = ShownWords::read(tools.data(copy));
    ASSERT_TRUE(pages);
    const std::string footer =
        "Redacted with Rizozazez Zudur on " + PDFTools::dateText(PDFTools::today(at()));
    EXPECT_NE(ShownWords::text((*pages)[0]).find(footer), std::string::npos);
    EXPECT_NE(ShownWords::text((*pages)[1]).find(footer), std::string::npos);
    EXPECT_EQ(ShownWords::text((*pages)[2]).find("Redacted"), std::string::npos);
    // The unboxed page keeps its own text; the boxed words are gone where
    // they stood, and what OCR read outside the boxes remains.
    EXPECT_NE(ShownWords::text((*pages)[2]).find("Page 3 of the contract"), std::string::npos);
    EXPECT_EQ(ShownWords::text((*pages)[1]).find("Page"), std::string::npos);
    EXPECT_NE(ShownWords::text((*pages)[1]).find("the"), std::string::npos);
}

// A reader that sees, on the first page it reads, the words it is told, at
// their rectangles in page points of a 612 × 792 page.
class ScriptedReader final : public TextRecognizer {
public:
    explicit ScriptedReader(std::vector<ShownWord> words) : words_(std::move(words)) {}

    std::vector<std::string> supportedLanguages() override { return {"fr-FR", "en-US"}; }
    std::vector<RecognizedLine> read(const Bitmap&, const std::optional<Rect>&,
                                     const std::vector<std::string>&) override {
        if (read_++ > 0) {
            return {};
        }
        std::vector<RecognizedLine> lines;
        for (const ShownWord& word : words_) {
            const Rect box{word.box.x / 612, word.box.y / 792, word.box.width / 612,
                           word.box.height / 792};
            lines.push_back({word.text, 0.95, box, {{word.text, box}}});
        }
        return lines;
    }

private:
    std::vector<ShownWord> words_;
    int read_ = 0;
};

// The box of the first word of the page that reads `text`.
PageRect wordBox(const std::vector<ShownLine>& page, std::string_view text) {
    for (const ShownLine& line : page) {
        for (const ShownWord& word : line) {
            if (word.text == text) {
                return word.box;
            }
        }
    }
    ADD_FAILURE() << "no word " << text;
    return {};
}

TEST_F(Redaction, refuses_a_copy_that_still_shows_what_a_box_only_touched) {
    // The box covers only the strip under the baseline of "contract": the
    // word stays legible, so the copy must not be saved as redacted.
    const std::vector<std::uint8_t> original = tools_fixture::pagesPDF(1);
    const std::string document = books.addDocument(original);
    const PageRect contract = wordBox(ShownWords::read(original)->front(), "contract");
    const PageRect strip{contract.minX(), contract.minY(), std::abs(contract.width),
                         std::abs(contract.height) * 0.1};
    EXPECT_EQ(toolFailure([&] {
                  tools.redact(document, {{0, strip}}, false, at());
              }),
              PDFTools::Failure::redactionUnverified(1));
    EXPECT_TRUE(books.filesUnder("derived/" + document).empty());
    EXPECT_TRUE(books.events(document).empty());
}

TEST_F(Redaction, refuses_a_copy_whose_reading_shows_a_boxed_word) {
    // One page reading "Page 1 of the contract" at (72, 650); what the
    // reader sees on it is scripted.
    const std::string document = books.addDocument(tools_fixture::pagesPDF(1));
    const PageRect box{300, 300, 200, 100};
    const struct {
        const char* name;
        std::vector<ShownWord> read;
        std::vector<Region> regions;
        std::optional<PDFTools::Failure> failure;
    } cases[] = {
        {"more than half under the box",
         {{"Secret", {310, 320, 100, 20}}},
         {{0, box}},
         PDFTools::Failure::redactionUnverified(1)},
        // Two boxes over the same third of it count twice.
        {"a third under two boxes",
         {{"Secret", {270, 320, 90, 20}}},
         {{0, {300, 300, 30, 100}}, {0, {300, 300, 30, 100}}},
         PDFTools::Failure::redactionUnverified(1)},
        // The words that stood only under the box, read back elsewhere.
        {"a hidden word read elsewhere",
         {{"contract", {72, 100, 120, 20}}},
         {{0, {60, 630, 500, 60}}},
         PDFTools::Failure::redactionUnverified(1)},
        {"a third under one box",
         {{"Secret", {270, 320, 90, 20}}},
         {{0, {300, 300, 30, 100}}},
         std::nullopt},
    };
    for (const auto& example : cases) {
        PDFTools reading{books.store(), {}, std::make_shared<ScriptedReader>(example.read)};
        EXPECT_EQ(toolFailure([&] { reading.redact(document, example.regions, false, at()); }),
                  example.failure)
            << example.name;
    }
    // Only the last case made a copy.
    EXPECT_EQ(books.filesUnder("derived/" + document).size(), 1u);
    EXPECT_EQ(books.events(document).size(), 1u);
}

// A reader that sees the same words on every page picture it reads, at
// rectangles given as fractions of the page (y upwards).
class SteadyReader final : public TextRecognizer {
public:
    explicit SteadyReader(std::vector<RecognizedLine> lines) : lines_(std::move(lines)) {}

    std::vector<std::string> supportedLanguages() override { return {"fr-FR", "en-US"}; }
    std::vector<RecognizedLine> read(const Bitmap&, const std::optional<Rect>&,
                                     const std::vector<std::string>&) override {
        ++reads;
        return lines_;
    }

    int reads = 0;

private:
    std::vector<RecognizedLine> lines_;
};

TEST_F(Redaction, reads_a_picture_page_before_its_boxes_so_a_grazed_word_is_not_passed) {
    // A photographed page has no text layer: what stood under a box is known
    // only by reading the page as it was. Here the box covers a fifth of the
    // number, which a reader still reads in the copy.
    const std::string document =
        books.addDocument(tools_fixture::pagePicture(tools_fixture::pagesPDF(1)));
    const std::vector<Signing::Page> pages =
        *Signing::pages(books.store().readFile(*books.document(document).originalPath));
    const double width = pages[0].width;
    const double height = pages[0].height;
    const Rect number{0.5, 0.4, 0.15, 0.03};
    const auto reader = std::make_shared<SteadyReader>(
        std::vector<RecognizedLine>{{"0418", 0.95, number, {{"0418", number}}}});
    PDFTools reading{books.store(), {}, reader};
    const PageRect strip{0.5 * width, 0.4 * height, 0.15 * width, 0.006 * height};

    EXPECT_EQ(toolFailure([&] { reading.redact(document, {{0, strip}}, false, at()); }),
              PDFTools::Failure::redactionUnverified(1));
    EXPECT_TRUE(books.filesUnder("derived/" + document).empty());
}

} // namespace redaction_test
} // namespace rz
