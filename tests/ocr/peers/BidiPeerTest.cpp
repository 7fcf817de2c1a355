#include "ocr/TextReader.h"
#include "ocr/support/ScannedPages.h"

#include <cairo-pdf.h>
#include <gtest/gtest.h>
#include <memory>
#include <pango/pangocairo.h>
#include <poppler-document.h>
#include <poppler-page.h>
#include <sstream>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace rz {
namespace bidi_peer_test {

using test::runTool;

cairo_status_t appendPdfBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// One PDF page of lines set by pango as a word processor sets them: each
// paragraph's direction taken from its first strong letter, Arabic shaped and
// laid out right to left, aligned to the right margin when it is Arabic.
std::string pangoPdf(const std::vector<std::string>& lines, const char* family) {
    std::string pdf;
    auto* surface = cairo_pdf_surface_create_for_stream(appendPdfBytes, &pdf, 595, 842);
    auto* cr = cairo_create(surface);
    auto* fontMap = pango_cairo_font_map_new();
    auto* context = pango_font_map_create_context(fontMap);
    pango_cairo_update_context(cr, context);
    double y = 40;
    for (const std::string& text : lines) {
        auto* layout = pango_layout_new(context);
        auto* font = pango_font_description_from_string(family);
        pango_layout_set_font_description(layout, font);
        pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
        int width = 0;
        int height = 0;
        pango_layout_get_pixel_size(layout, &width, &height);
        // An Arabic line starts at the right margin (its first strong letter is
        // Arabic in every line drawn here).
        const bool rtl =
            text.find("\xD8") != std::string::npos || text.find("\xD9") != std::string::npos;
        cairo_move_to(cr, rtl ? 555 - width : 40, y);
        pango_cairo_show_layout(cr, layout);
        pango_font_description_free(font);
        g_object_unref(layout);
        y += 30;
    }
    g_object_unref(context);
    g_object_unref(fontMap);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return pdf;
}

// The lines of the page's text layer as the extractor reads them: words
// joined by single spaces.
std::vector<std::string> layerLines(const std::string& pdf) {
    std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(pdf.data(), static_cast<int>(pdf.size())));
    std::unique_ptr<poppler::page> page(document->create_page(0));
    const TextPage read = TextReader::layerPage(*page, 0);
    std::vector<std::string> lines;
    for (const TextBlock& block : read.blocks) {
        for (const TextLine& line : block.lines) {
            std::string text;
            for (const TextWord& word : line.words) {
                text += (text.empty() ? "" : " ") + word.text;
            }
            lines.push_back(text);
        }
    }
    return lines;
}

// Letters and digits only, in order: pdftotext breaks some Arabic words with
// spaces and marks its runs with embedding controls, and places a percent
// sign by the visual order; what a reader reads is the order of the letters.
std::string lettersOf(std::string_view text) {
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::UnicodeString kept;
    for (int32_t i = 0; i < unicode.length(); i = unicode.moveIndex32(i, 1)) {
        const UChar32 c = unicode.char32At(i);
        if (u_isalnum(c)) {
            kept.append(c);
        }
    }
    std::string out;
    kept.toUTF8String(out);
    return out;
}

bool hasArabic(std::string_view text) {
    return text.find("\xD8") != std::string_view::npos ||
           text.find("\xD9") != std::string_view::npos;
}

const std::vector<std::string> invoiceLines = {"بقالة النور",
                                               "رقم الفاتورة: INV-00951",
                                               "تاريخ الفاتورة: 2025/02/07",
                                               "المجموع بدون ضريبة 2,139.50 ر.س",
                                               "ضريبة القيمة المضافة 15%",
                                               "العميل: مؤسسة استوديو أطلس",
                                               "الرقم الضريبي: 310123456700003",
                                               "IBAN: SA03 6013 2164"};

class ArabicTextLayer : public ::testing::TestWithParam<const char*> {};

TEST_P(ArabicTextLayer, reads_each_line_in_the_order_pdftotext_gives) {
    const std::string pdf = pangoPdf(invoiceLines, GetParam());
    test::TemporaryFolder folder;
    test::writeFile(folder.file("page.pdf"), pdf);
    const auto extracted = runTool("pdftotext " + folder.file("page.pdf").string() + " -");
    ASSERT_EQ(extracted.status, 0);
    std::vector<std::string> peer;
    std::istringstream stream(extracted.output);
    for (std::string line; std::getline(stream, line);) {
        if (!lettersOf(line).empty()) {
            peer.push_back(lettersOf(line));
        }
    }
    std::vector<std::string> ours;
    for (const std::string& line : layerLines(pdf)) {
        ours.push_back(lettersOf(line));
    }
    EXPECT_EQ(ours, peer);
}

TEST_P(ArabicTextLayer, gives_the_text_as_it_was_written) {
    // Beyond the peer: the lam-alef ligature (which pdftotext turns round),
    // the percent sign after its number, Latin words and numbers inside
    // Arabic lines in their own order, and the groups of a number after
    // Arabic words, which are set from right to left (pdftotext reads them
    // so, as they stand).
    const std::vector<std::string> lines = {"بقالة النور",
                                            "رقم الفاتورة: INV-00951",
                                            "المبلغ الإجمالي 2,460.43 ر.س",
                                            "ضريبة القيمة المضافة 15%",
                                            "تاريخ الاستحقاق: 2025/05/16",
                                            "الإجمالي: SAR 1,234.50",
                                            "Total 1,234.50",
                                            "رقم الفاتورة: 2506 0035 1574",
                                            "رقم الفاتورة 2025-7898",
                                            "هاتف +966 11 465 2290",
                                            "المجموع 1 200,00 درهم",
                                            "التاريخ 2025-06-20",
                                            "الهاتف: Tel 0522 12 34 56"};
    EXPECT_EQ(layerLines(pangoPdf(lines, GetParam())), lines);
}

// A right-aligned heading and the line under it, each set by pango on its
// baseline (points from the top of the page) in its own size.
std::string headingPdf(const char* family, double headingSize, double lineSize) {
    std::string pdf;
    auto* surface = cairo_pdf_surface_create_for_stream(appendPdfBytes, &pdf, 595, 842);
    auto* cr = cairo_create(surface);
    auto* fontMap = pango_cairo_font_map_new();
    auto* context = pango_font_map_create_context(fontMap);
    pango_cairo_update_context(cr, context);
    const std::pair<const char*, std::pair<double, double>> lines[] = {
        {"شركة النور", {headingSize, 60}}, {"حي العليا", {lineSize, 76}}};
    for (const auto& [text, placing] : lines) {
        auto* layout = pango_layout_new(context);
        auto* font = pango_font_description_from_string(family);
        pango_font_description_set_absolute_size(font, placing.first * PANGO_SCALE);
        pango_layout_set_font_description(layout, font);
        pango_layout_set_text(layout, text, -1);
        int width = 0;
        int height = 0;
        pango_layout_get_pixel_size(layout, &width, &height);
        const double ascent = pango_layout_get_baseline(layout) / double(PANGO_SCALE);
        cairo_move_to(cr, 555 - width, placing.second - ascent);
        pango_cairo_show_layout(cr, layout);
        pango_font_description_free(font);
        g_object_unref(layout);
    }
    g_object_unref(context);
    g_object_unref(fontMap);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return pdf;
}

TEST_P(ArabicTextLayer, a_large_heading_and_the_line_under_it_stay_two_lines) {
    // Arabic fonts declare an ascent and descent far beyond their letters;
    // glyph boxes of that whole height would make the two overlap.
    const std::string pdf = headingPdf(GetParam(), 18, 9);
    test::TemporaryFolder folder;
    test::writeFile(folder.file("page.pdf"), pdf);
    const auto extracted = runTool("pdftotext " + folder.file("page.pdf").string() + " -");
    ASSERT_EQ(extracted.status, 0);
    std::vector<std::string> peer;
    std::istringstream stream(extracted.output);
    for (std::string line; std::getline(stream, line);) {
        if (!lettersOf(line).empty()) {
            peer.push_back(lettersOf(line));
        }
    }
    std::vector<std::string> ours;
    for (const std::string& line : layerLines(pdf)) {
        ours.push_back(lettersOf(line));
    }
    EXPECT_EQ(ours, peer);
    EXPECT_EQ(layerLines(pdf), (std::vector<std::string>{"شركة النور", "حي العليا"}));

    std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(pdf.data(), static_cast<int>(pdf.size())));
    std::unique_ptr<poppler::page> page(document->create_page(0));
    const std::vector<TextLine> lines = TextReader::layerPage(*page, 0).lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_LT(lines[0].bbox.h, 1.5 * 18);
    EXPECT_LT(lines[1].bbox.h, 1.5 * 9);
}

INSTANTIATE_TEST_SUITE_P(Fonts, ArabicTextLayer,
                         ::testing::Values("Noto Sans Arabic 11", "Noto Naskh Arabic 12",
                                           "Noto Kufi Arabic 10"));

} // namespace bidi_peer_test
} // namespace rz
