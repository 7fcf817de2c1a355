#include "RenderTestSupport.h"
#include "mail/EmailRenderError.h"
#include "mailrender/WebEmailRenderer.h"
#include "support/DesktopLocales.h"

#include <gtest/gtest.h>
#include <regex>

namespace rz {
namespace page_composer_test {

using testing::PdfFile;

// A PDF as the web engine prints an e-mail: pages of one slice each, 510
// points wide (and `height` high), with one line of text near the top of
// each. Written without a cross-reference table, which the reader rebuilds.
std::vector<std::uint8_t> printedSlices(const std::vector<std::string>& texts,
                                        const std::string& height = "743.2") {
    std::string pdf = "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n";
    std::string kids;
    int object = 3;
    std::string objects;
    for (const std::string& text : texts) {
        const int page = object++;
        const int content = object++;
        kids += std::to_string(page) + " 0 R ";
        const std::string stream = "BT /F1 12 Tf 10 720 Td (" + text + ") Tj ET";
        objects += std::to_string(page) +
                   " 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 510 " + height + "] /Contents " +
                   std::to_string(content) +
                   " 0 R /Resources << /Font << /F1 99 0 R >> >> >> endobj\n";
        objects += std::to_string(content) + " 0 obj << /Length " + std::to_string(stream.size()) +
                   " >> stream\n" + stream + "\nendstream endobj\n";
    }
    pdf += "2 0 obj << /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(texts.size()) +
           " >> endobj\n" + objects +
           "99 0 obj << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj\n"
           "trailer << /Root 1 0 R >>\n%%EOF\n";
    return {pdf.begin(), pdf.end()};
}

EmailRenderError::Case failure(const std::vector<std::uint8_t>& printed) {
    try {
        WebEmailRenderer::compose(printed, WebEmailRenderer::page(RenderableEmail::Paper::a4));
    } catch (const EmailRenderError& error) {
        return error.errorCase();
    }
    ADD_FAILURE() << "composed";
    return EmailRenderError::Case::loadFailed;
}

TEST(PageComposer, paper_sizes_and_margins) {
    const auto a4 = WebEmailRenderer::page(RenderableEmail::Paper::a4);
    EXPECT_DOUBLE_EQ(a4.contentWidth(), 539.28);
    EXPECT_DOUBLE_EQ(a4.contentHeight(), 785.89);
    const auto letter = WebEmailRenderer::page(RenderableEmail::Paper::letter);
    EXPECT_DOUBLE_EQ(letter.contentWidth(), 556);
    EXPECT_DOUBLE_EQ(letter.contentHeight(), 736);
}

TEST(PageComposer, each_slice_fills_the_content_area_of_its_own_page) {
    const PdfFile file(
        WebEmailRenderer::compose(printedSlices({"First slice", "Second slice"}),
                                  WebEmailRenderer::page(RenderableEmail::Paper::a4)));
    EXPECT_EQ(file.pages(), 2);
    EXPECT_NE(file.info().find("Creator:         Rizozazez Zudur"), std::string::npos);
    EXPECT_NE(file.info().find("595.28 x 841.89 pts (A4)"), std::string::npos);
    EXPECT_NE(file.text(1).find("First slice"), std::string::npos);
    EXPECT_EQ(file.text(1).find("Second slice"), std::string::npos);
    EXPECT_NE(file.text(2).find("Second slice"), std::string::npos);

    // Scaled by 539.28 / 510 and moved to the margin: the text that stood 10
    // points from the left edge stands 28 + 10.57 points from it.
    std::smatch match;
    const std::string words = file.words();
    ASSERT_TRUE(std::regex_search(words, match, std::regex("xMin=\"([0-9.]+)\"[^>]*>First<")))
        << words;
    EXPECT_NEAR(std::stod(match[1]), 28 + 10 * 539.28 / 510, 0.5);
}

// The slices are placed with PDF operators, whose numbers a decimal comma
// would split in two. (The slices' sizes are whole numbers here: qpdf reads
// a file's decimals through the C library, which the program keeps in the
// "C" locale.)
TEST(PageComposer, pages_are_the_same_bytes_under_a_desktop_language) {
    rz::testing::expectSameBytesUnderDesktopLocales([] {
        const auto composed =
            WebEmailRenderer::compose(printedSlices({"First slice", "Second slice"}, "743"),
                                      WebEmailRenderer::page(RenderableEmail::Paper::a4));
        // The file's identifier is drawn anew each time.
        return std::regex_replace(std::string(composed.begin(), composed.end()),
                                  std::regex("/ID \\[<[0-9a-f]+><[0-9a-f]+>\\]"), "/ID");
    });
}

TEST(PageComposer, nothing_to_draw_is_an_empty_render_never_a_pageless_pdf) {
    EXPECT_EQ(failure({}), EmailRenderError::Case::empty);
    const std::string garbage = "this is no PDF at all";
    EXPECT_EQ(failure({garbage.begin(), garbage.end()}), EmailRenderError::Case::empty);
    EXPECT_EQ(failure(printedSlices({})), EmailRenderError::Case::empty);
}

TEST(EmailRenderError, descriptions_carry_their_codes) {
    EXPECT_EQ(EmailRenderError::loadFailed("no PDF context").description(),
              "QX-RENDER-0100: couldn't lay out this email (no PDF context).");
    EXPECT_EQ(EmailRenderError::timedOut().description(),
              "QX-RENDER-0120: laying out this email took too long.");
    EXPECT_EQ(EmailRenderError::empty().description(),
              "QX-RENDER-0130: this email has nothing to show.");
    EXPECT_EQ(EmailRenderError::loadFailed("a"), EmailRenderError::loadFailed("a"));
    EXPECT_NE(EmailRenderError::loadFailed("a"), EmailRenderError::loadFailed("b"));
}

} // namespace page_composer_test
} // namespace rz
