#include "LayerPdf.h"
#include "ocr/TextReader.h"
#include "support/CairoBytes.h"

#include <cairo-pdf.h>
#include <gtest/gtest.h>
#include <memory>
#include <pango/pangocairo.h>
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

ShownPage invoicePage(double width = 612, double height = 792) {
    return ShownPage{width,
                     height,
                     {{"Invoice 2024-117 from Example Trading", 72, 100, 12},
                      {"Total amount due 12,50 EUR", 72, 116, 12},
                      {"Thank you for your business", 72, 132, 12}}};
}

TextPage readLayer(const std::string& pdf, int index = 0) {
    std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(pdf.data(), static_cast<int>(pdf.size())));
    if (!document) {
        throw std::runtime_error("poppler did not open the test PDF");
    }
    std::unique_ptr<poppler::page> page(document->create_page(index));
    return TextReader::layerPage(*page, index);
}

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
    EXPECT_EQ(texts, (std::vector<std::string>{"Amount", "12,50", "Paid"}));
}

TEST(TextLayerPage, measures_from_the_media_box_whatever_its_origin_rotation_and_crop) {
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

// Lines set by pango, each on its baseline (points from the top of an A4
// page) in the font given as "family size", aligned to the right margin.
// Sizes given in px are points on the page.
struct SetLine {
    std::string text;
    std::string font;
    double baseline = 0;
};

std::string pangoRightAlignedPdf(const std::vector<SetLine>& lines) {
    std::string pdf;
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(rz::testing::appendCairoBytes, &pdf, 595, 842);
    cairo_t* cr = cairo_create(surface);
    // A font map of its own, released at the end, so that no font stays in
    // cairo's caches when the other tests reset them.
    PangoFontMap* fontMap = pango_cairo_font_map_new();
    PangoContext* context = pango_font_map_create_context(fontMap);
    pango_cairo_update_context(cr, context);
    PangoLayout* layout = pango_layout_new(context);
    for (const SetLine& line : lines) {
        PangoFontDescription* font = pango_font_description_from_string(line.font.c_str());
        pango_layout_set_font_description(layout, font);
        pango_layout_set_text(layout, line.text.c_str(), static_cast<int>(line.text.size()));
        int width = 0;
        int height = 0;
        pango_layout_get_pixel_size(layout, &width, &height);
        const double ascent = pango_layout_get_baseline(layout) / double(PANGO_SCALE);
        cairo_move_to(cr, 555 - width, line.baseline - ascent);
        pango_cairo_show_layout(cr, layout);
        pango_font_description_free(font);
    }
    g_object_unref(layout);
    g_object_unref(context);
    g_object_unref(fontMap);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return pdf;
}

TEST(TextLayerPage, a_large_arabic_heading_and_the_line_under_it_stay_two_lines) {
    // Arabic fonts declare an ascent and descent far beyond their letters;
    // the glyph boxes are cut down to the font's size.
    for (const char* family : {"Noto Naskh Arabic", "Noto Sans Arabic"}) {
        const TextPage page = readLayer(pangoRightAlignedPdf({
            {"\u0634\u0631\u0643\u0629 \u0627\u0644\u0646\u0648\u0631",
             std::string(family) + " 18px", 60},
            {"\u062D\u064A \u0627\u0644\u0639\u0644\u064A\u0627", std::string(family) + " 9px", 76},
        }));
        const std::vector<TextLine> lines = page.lines();
        ASSERT_EQ(lines.size(), 2u) << family;
        EXPECT_EQ(lines[0].text, "\u0634\u0631\u0643\u0629 \u0627\u0644\u0646\u0648\u0631")
            << family;
        EXPECT_EQ(lines[1].text, "\u062D\u064A \u0627\u0644\u0639\u0644\u064A\u0627") << family;
        EXPECT_LT(lines[0].bbox.h, 1.5 * 18) << family;
        EXPECT_LT(lines[1].bbox.h, 1.5 * 9) << family;
    }
}

} // namespace text_layer_page_test
} // namespace rz
