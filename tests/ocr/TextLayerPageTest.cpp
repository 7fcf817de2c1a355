/*
 * Checks the pages that TextReader builds from a PDF's own text layer. Most tests draw a page with
 * makePdf, open the bytes with poppler in readLayer and compare the words, lines and boxes that
 * come back with what was drawn. Texts are drawn at distances from the top edge, while the boxes
 * read back are measured from the bottom, so expected heights have to be converted. The last test
 * reads whole documents twice, through one LayerDocument and page by page through layerPage, and
 * wants equal results.
 */
#include "LayerPdf.h"
#include "ocr/TextReader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <poppler-document.h>
#include <poppler-page.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace rz {
namespace text_layer_page_test {

using test::makePdf;
using test::ShownPage;
using test::Storage;

// The third number of each text is its baseline's distance from the top edge, so the lines lie 16
// points apart. The lowest, at 132, still fits the smaller pages that other tests ask for.
ShownPage invoicePage(double width = 612, double height = 792) {
    return ShownPage{width,
                     height,
                     {{"Invoice 2024-117 from Example Trading", 72, 100, 12},
                      {"Total amount due 12,50 EUR", 72, 116, 12},
                      {"Thank you for your business", 72, 132, 12}}};
}

TextPage readLayer(const std::string& pdf, int index = 0) {
    // Poppler reads from the caller's buffer without copying it, so the bytes must outlive the
    // document. A temporary passed as pdf lives until the call to readLayer has ended, which is
    // long enough.
    std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(pdf.data(), static_cast<int>(pdf.size())));
    if (!document) {
        throw std::runtime_error("poppler did not open the test PDF");
    }
    std::unique_ptr<poppler::page> page(document->create_page(index));
    return TextReader::layerPage(*page, index);
}

// Keeps the order of the lines but drops the breaks between them, so a test that cares about line
// breaks must look at text() or lines().
std::vector<TextWord> wordsOf(const TextPage& page) {
    std::vector<TextWord> words;
    for (const auto& line : page.lines()) {
        words.insert(words.end(), line.words.begin(), line.words.end());
    }
    return words;
}

TEST(TextLayerPage, builds_words_lines_and_boxes_measured_upward) {
    const TextPage page = readLayer(makePdf({invoicePage()}));
    EXPECT_EQ(page.source, TextPage::Source::layer);
    EXPECT_EQ(page.mean_conf, 1.0);
    EXPECT_EQ(page.width_pt, 612);
    EXPECT_EQ(page.height_pt, 792);
    EXPECT_EQ(page.rotation, 0);
    EXPECT_FALSE(page.lang_guess.has_value());
    EXPECT_EQ(page.text(), "Invoice 2024-117 from Example Trading\nTotal amount due 12,50 EUR\n"
                           "Thank you for your business");

    const TextLine first = page.lines().front();
    EXPECT_NEAR(first.bbox.x, 72, 1);
    // The baseline lies 100 points below the top edge, inside the line's box.
    EXPECT_LT(first.bbox.y, 692);
    EXPECT_GT(first.bbox.maxY(), 692);
    // One line of 12-point type stays under 20 points. A box that had swallowed the next line as
    // well, 16 points further down, would be higher than that.
    EXPECT_LT(first.bbox.h, 20);
    ASSERT_EQ(first.words.size(), 5u);
    EXPECT_EQ(first.words[0].text, "Invoice");
    EXPECT_EQ(first.words[0].conf, 1.0);
    EXPECT_LT(first.words[0].bbox.maxX(), first.words[1].bbox.x);
}

TEST(TextLayerPage, splits_words_at_wide_gaps_inside_a_drawn_run) {
    // Drawn without spaces, two runs far apart on one baseline.
    const TextPage page = readLayer(makePdf({ShownPage{
        612, 792, {{"Amount", 72, 100, 12}, {"12,50", 400, 100, 12}, {"Paid", 72, 300, 12}}}}));
    std::vector<std::string> texts;
    for (const auto& word : wordsOf(page)) {
        texts.push_back(word.text);
    }
    // The order also counts: both words at height 100 come before the one at 300. Whether the
    // first two share a line or form two is left open here.
    EXPECT_EQ(texts, (std::vector<std::string>{"Amount", "12,50", "Paid"}));
}

TEST(TextLayerPage, measures_from_the_media_box_whatever_its_origin_rotation_and_crop) {
    // Width and height differ, so a reader that forgot to swap them for a page turned by 90 or 270
    // degrees would report 500 by 700 and fail.
    const ShownPage shown = invoicePage(700, 500);
    const TextPage plain = readLayer(makePdf({shown}));
    const Storage storages[] = {
        {0, 100, 50, 0}, {0, -30, 200, 0}, {90, 0, 0, 0},   {180, 0, 0, 0},
        {270, 0, 0, 0},  {90, 40, 25, 0},  {270, 0, 0, 20}, {0, 10, 20, 15},
    };
    for (const auto& storage : storages) {
        const std::string name = "rotation " + std::to_string(storage.rotation) + " origin " +
                                 std::to_string(storage.originX) + "," +
                                 std::to_string(storage.originY) + " crop inset " +
                                 std::to_string(storage.cropInset);
        const TextPage stored = readLayer(makePdf({shown}, storage));
        EXPECT_EQ(stored.rotation, storage.rotation) << name;
        EXPECT_EQ(stored.width_pt, 700) << name;
        EXPECT_EQ(stored.height_pt, 500) << name;
        EXPECT_EQ(stored.text(), plain.text()) << name;
        const auto expected = wordsOf(plain);
        const auto words = wordsOf(stored);
        ASSERT_EQ(words.size(), expected.size()) << name;
        for (std::size_t i = 0; i < words.size(); ++i) {
            EXPECT_NEAR(words[i].bbox.x, expected[i].bbox.x, 0.01) << name << " " << words[i].text;
            EXPECT_NEAR(words[i].bbox.y, expected[i].bbox.y, 0.01) << name << " " << words[i].text;
            EXPECT_NEAR(words[i].bbox.w, expected[i].bbox.w, 0.01) << name << " " << words[i].text;
            EXPECT_NEAR(words[i].bbox.h, expected[i].bbox.h, 0.01) << name << " " << words[i].text;
        }
    }
}

TEST(TextLayerPage, a_word_of_the_line_above_never_joins_two_words_of_this_one) {
    // The line above starts where this one starts, and its first word is
    // sized to end exactly where this line's second word begins.
    const auto placed = [](double size) {
        return std::vector<test::PlacedText>{{"Kundennummer:", 72, 100, size},
                                             {"Orion Events", 72, 114, 10}};
    };
    const std::vector<TextWord> measured =
        wordsOf(readLayer(makePdf({ShownPage{612, 792, placed(10)}})));
    ASSERT_EQ(measured.size(), 3u);
    // Word width grows in step with font size, so this stretches or shrinks the upper word to
    // reach from 72 to the left edge of "Events". Were it 70 points wide at size 10 and "Events"
    // at 100, the size would be 10 * 28 / 70 = 4.
    const double size = 10 * (measured[2].bbox.x - 72) / measured[0].bbox.w;
    const TextPage page = readLayer(makePdf({ShownPage{612, 792, placed(size)}}));
    EXPECT_EQ(page.text(), "Kundennummer:\nOrion Events");
}

// A document read page after page with one cross-reference table gives
// every page's layer as poppler's word list does, word for word and box for
// box, and learns the same about font sizes: over the real invoices and
// receipts of the corpus, and a drawn page whose layer is read with them.
TEST(TextLayerPage, a_document_read_page_after_page_reads_as_each_page_alone) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(RZ_SHARED_DIR) / "corpus" / "paper")) {
        if (entry.path().extension() == ".pdf") {
            files.push_back(entry.path());
        }
    }
    // A directory is listed in no fixed order; sorting makes failures appear in the same order on
    // each run.
    std::sort(files.begin(), files.end());
    // An empty or nearly empty folder would otherwise let the comparison pass without having
    // compared anything.
    ASSERT_GE(files.size(), 20u);
    std::vector<std::pair<std::string, std::string>> documents;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        documents.emplace_back(file.filename().string(),
                               std::string(std::istreambuf_iterator<char>(in), {}));
    }
    documents.emplace_back("drawn", makePdf({invoicePage(), invoicePage(400, 300)}));
    std::size_t pages = 0;
    for (const auto& [name, pdf] : documents) {
        std::unique_ptr<poppler::document> document(
            poppler::document::load_from_raw_data(pdf.data(), static_cast<int>(pdf.size())));
        ASSERT_TRUE(document) << name;
        if (document->is_locked()) {
            continue;
        }
        // Made once per document and used for all its pages, unlike layerPage, which gets one page
        // at a time. Both readings are carried along from page to page, so their font sizes are
        // compared after each page and the first page that differs is named.
        TextReader::LayerDocument layers(pdf);
        TextReader::LayerReading alone;
        TextReader::LayerReading together;
        for (int index = 0; index < document->pages(); ++index, ++pages) {
            std::unique_ptr<poppler::page> page(document->create_page(index));
            ASSERT_TRUE(page) << name;
            const TextPage read = layers.page(*page, index, index, together);
            const TextPage expected = TextReader::layerPage(*page, index, alone);
            EXPECT_EQ(read.text(), expected.text()) << name << " page " << index;
            EXPECT_TRUE(read == expected) << name << " page " << index;
            EXPECT_EQ(together.fontSizes, alone.fontSizes) << name << " page " << index;
        }
    }
    // Locked documents are skipped and add no pages, so the number of files alone does not show
    // that enough was compared.
    EXPECT_GE(pages, 40u);
}

} // namespace text_layer_page_test
} // namespace rz
