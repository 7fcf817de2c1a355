/*
 * Draws small payout statements as PDFs in memory and checks that the amounts parsed from them
 * match values written out by hand. Each PDF is read along two paths, TextReader with Income::rows
 * and pdftotext -layout, and both texts go through the same Income::parsePayout. A failure on the
 * first path alone thus points to the reading or joining of text, and one on both points to the
 * parser or the drawing.
 */
#include "income/Income.h"
#include "ocr/TextReader.h"
#include "support/CairoBytes.h"
#include "support/TemporaryFolder.h"

#include <cairo-pdf.h>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

// Payout statements as real PDFs drawn by cairo, labels on the left and
// amounts far to the right, read through the project's text reader and joined
// into rows; pdftotext -layout reads the same files as the independent check.
namespace rz {
namespace statement_pdf_peer_test {

struct Row {
    std::string label;
    std::string amount; // empty for a line of text only
};

// Cairo hands over the PDF bytes through the callback, which appends them to pdf, so pdf has to
// outlive the surface. The page is A4 in points, and rows are 22 points apart.
std::string statementPdf(const std::vector<Row>& rows) {
    std::string pdf;
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(testing::appendCairoBytes, &pdf, 595, 842);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    double y = 90;
    for (const auto& row : rows) {
        cairo_move_to(cr, 60, y);
        cairo_show_text(cr, row.label.c_str());
        if (!row.amount.empty()) {
            cairo_text_extents_t extents;
            cairo_text_extents(cr, row.amount.c_str(), &extents);
            // The start is moved left by the width of the text: an amount 40 points wide starts at
            // 490 and ends at 530.
            cairo_move_to(cr, 530 - extents.x_advance, y); // right-aligned column
            cairo_show_text(cr, row.amount.c_str());
        }
        y += 22;
    }
    cairo_destroy(cr);
    // Finishing the surface writes out what is still pending, so pdf is complete only after this
    // call.
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return pdf;
}

// Each call overwrites the same two files. A failed command is recorded by EXPECT and the function
// still returns, as ASSERT cannot be used in a function that returns a value.
std::string pdftotextLayout(const std::string& pdf, const testing::TemporaryFolder& folder) {
    const std::string in = folder.file("statement.pdf");
    const std::string out = folder.file("statement.txt");
    std::ofstream(in, std::ios::binary) << pdf;
    EXPECT_EQ(std::system(("pdftotext -layout -enc UTF-8 '" + in + "' '" + out + "'").c_str()), 0);
    std::ifstream text(out, std::ios::binary);
    std::stringstream bytes;
    bytes << text.rdbuf();
    return bytes.str();
}

TEST(StatementPdfPeer, statements_in_three_languages_read_the_same_as_pdftotext_reads_them) {
    // These lines hold digits too, such as 12, 0042 and 2026, and none of them may end up in the
    // amounts.
    const std::vector<Row> header{
        {"Account: Atelier Nord SARL, 12 rue des Lilas, Lyon", ""},
        {"Statement ST-2026-10-0042 for the period 1 to 31 October 2026", ""},
        {"All amounts in euros", ""},
    };
    struct Case {
        std::vector<Row> rows;
        Income::PayoutAmounts expected;
    };
    // The expected values are cents, with refunds and chargebacks added up: 1000 + 500 = 1500, and
    // 123456 - 3580 - 1500 = 118376. The other cases use a decimal comma, a space or a dot between
    // thousands, and U+2212 as the minus sign.
    const Case cases[] = {
        {{{"Gross volume", "1,234.56"},
          {"Fees", "-35.80"},
          {"Refunds", "10.00"},
          {"Chargebacks", "5.00"},
          {"Net payout", "1,183.76"}},
         {123456, 3580, 118376, 1500}},
        {{{"Ventes", "2 500,00"},
          {"Frais", "\u221272,50"},
          {"Remboursements", "100,00"},
          {"Virement", "2 327,50"}},
         {250000, 7250, 232750, 10000}},
        {{{"Zahlungen (Volume)", "1.000,00"},
          {"Gebühren", "\u221212,40"},
          {"Rückbuchungen", "20,00"},
          {"Payout", "967,60"}},
         {100000, 1240, 96760, 2000}},
    };
    testing::TemporaryFolder folder;
    for (const auto& c : cases) {
        auto rows = header;
        rows.insert(rows.end(), c.rows.begin(), c.rows.end());
        const std::string pdf = statementPdf(rows);
        const auto read = TextReader::readPDF(pdf, {"eng", "fra", "deu"}, false,
                                              Instant(std::chrono::seconds(1'790'000'000)));
        ASSERT_TRUE(read.hasTextLayer) << c.rows.front().label;
        const std::string text = Income::rows(read.text);
        EXPECT_EQ(Income::parsePayout(text, Currency::eur()), c.expected) << text;
        // Each label and its amount, far apart on the page, share one row.
        for (const auto& row : c.rows) {
            // Stays true once one line both starts with the label and ends with the amount, so
            // text after the amount would fail the check.
            bool together = false;
            std::istringstream lines(text);
            for (std::string line; std::getline(lines, line);) {
                together = together || (line.starts_with(row.label) && line.ends_with(row.amount));
            }
            EXPECT_TRUE(together) << row.label << "\n" << text;
        }
        const std::string layout = pdftotextLayout(pdf, folder);
        EXPECT_EQ(Income::parsePayout(layout, Currency::eur()), c.expected) << layout;
    }
}

} // namespace statement_pdf_peer_test
} // namespace rz
