/*
 * Builds PDF files with command-line tools, passes their bytes to Pipeline and checks the stored
 * result. Each test writes a printed page to `work`, lets the tools turn it into the file wanted
 * and reads that back for `ingest`. The outcome gives the new document's id, which leads to its
 * record or its derived files. The tools must be on the path, since a command that does not end
 * with 0 is a failure.
 */
#include "extract/EInvoiceXML.h"
#include "intake/Pipeline.h"
#include "intake/PipelineFixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

// Whole intakes over files made by independent tools: e-invoices attached to
// printed PDFs by qpdf, scans rendered by poppler's pdftoppm, a copy locked
// by qpdf; the searchable copy is read back by pdftotext.
namespace rz {
namespace end_to_end_peer_test {

using namespace pipeline_fixture;
namespace fs = std::filesystem;

// A failed assertion leaves only this function: the failure is recorded, but the calling test goes
// on with whatever file is there.
void run(const std::string& command) {
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

void writeFile(const fs::path& path, std::string_view content) {
    std::ofstream(path, std::ios::binary) << content;
}

std::optional<std::int64_t> amountOf(const DocumentRecord& document) {
    return document.totalMinor;
}

std::string describe(const IngestOutcome& outcome) {
    if (const auto* duplicate = outcome.asDuplicate()) {
        return "duplicate of " + duplicate->documentID;
    }
    if (const auto* ignored = outcome.asIgnored()) {
        return "ignored " + ignored->reason;
    }
    return "created";
}

struct EndToEndPeerTest : ::testing::Test {
    IntakeStore books;
    Pipeline pipeline{*books.store};
    testing::TemporaryFolder work;
};

// Each official sample attached to a page that prints other amounts: the
// e-invoice's values are the ones recorded.
TEST_F(EndToEndPeerTest, an_attached_e_invoice_wins_over_the_printed_page) {
    // A page that prints another total than every sample.
    const std::string page = printedPdf(
        {{"Invoice", "", 16}, {"Printed copy of the attached invoice"}, {"Total", "999.99 EUR"}});
    writeFile(work.path() / "page.pdf", page);
    int checked = 0;
    std::set<std::string> seen;
    for (const std::string family : {"cii", "ubl"}) {
        const fs::path folder = fs::path(RZ_SHARED_DIR) / "corpus/einvoice/en16931" / family;
        std::vector<fs::path> samples;
        for (const auto& entry : fs::directory_iterator(folder)) {
            samples.push_back(entry.path());
        }
        // A folder is listed in no fixed order. Sorting makes each run take the samples in the
        // same order and settles which of two equal files is used.
        std::sort(samples.begin(), samples.end());
        for (const auto& sample : samples) {
            const std::string xml = readFile(sample.string());
            // Two samples are the same file: within one second qpdf makes the
            // same PDF of both, rightly a duplicate.
            if (!seen.insert(xml).second) {
                continue;
            }
            const auto invoice = EInvoiceXML::parse(bytesOf(xml));
            // Without a total and a currency there is nothing to compare the record with.
            if (!invoice || !invoice->total || !invoice->currency) {
                continue;
            }
            const auto currency = Currency::fromCode(*invoice->currency);
            if (!currency) {
                continue;
            }
            SCOPED_TRACE(sample.filename().string());
            writeFile(work.path() / "factur-x.xml", xml);
            // The file names are the same in each round, so the earlier files are overwritten. The
            // "--" ends the attachment's options, and the output follows it.
            run("qpdf '" + (work.path() / "page.pdf").string() + "' --add-attachment '" +
                (work.path() / "factur-x.xml").string() + "' --key=factur-x.xml -- '" +
                (work.path() / "attached.pdf").string() + "'");
            const std::string pdf = readFile((work.path() / "attached.pdf").string());

            const auto outcome =
                pipeline.ingest(manualItem(pdf, sample.stem().string() + ".pdf"), now());
            const auto* created = outcome.asCreated();
            ASSERT_NE(created, nullptr) << describe(outcome);
            EXPECT_EQ(created->kind, invoice->kind);
            const auto document = books.document(created->documentID);
            EXPECT_EQ(document.currency, currency);
            // The decimal total becomes minor units of its currency. Had the printed page won, the
            // record would hold 99999, from 999.99 EUR.
            EXPECT_EQ(amountOf(document), EInvoice::minor(*invoice->total, *currency));
            ++checked;
        }
    }
    // Samples can be passed over above, so this keeps the test from succeeding with hardly any
    // compared.
    EXPECT_GT(checked, 20);
}

// A page rendered to an image by poppler, speckled like a scan, and put back
// in a PDF: read by text recognition, it gets a searchable copy that
// pdftotext reads.
TEST_F(EndToEndPeerTest, a_scan_is_recognised_and_gets_a_searchable_copy) {
    writeFile(work.path() / "printed.pdf", printedPdf(invoiceLines()));
    // With -singlefile the result is scan.png, without a page number. The scaling further down
    // relies on the resolution of 200.
    run("pdftoppm -r 200 -gray -png -singlefile '" + (work.path() / "printed.pdf").string() +
        "' '" + (work.path() / "scan").string() + "'");
    cairo_surface_t* image =
        cairo_image_surface_create_from_png((work.path() / "scan.png").c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    // Painting the image onto an RGB24 surface gives four bytes per pixel whatever format the PNG
    // was loaded in, as the pixel loop needs.
    cairo_surface_t* rgb =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(image),
                                   cairo_image_surface_get_height(image));
    {
        cairo_t* cr = cairo_create(rgb);
        cairo_set_source_surface(cr, image, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    cairo_surface_flush(rgb);
    // Speckles and a grey cast, the same every run.
    std::uint32_t seed = 12345;
    unsigned char* pixels = cairo_image_surface_get_data(rgb);
    // The stride is in bytes and can exceed four times the width, so the row's offset is added
    // before the cast.
    const int stride = cairo_image_surface_get_stride(rgb);
    for (int y = 0; y < cairo_image_surface_get_height(rgb); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(pixels + y * stride);
        for (int x = 0; x < cairo_image_surface_get_width(rgb); ++x) {
            seed = seed * 1664525u + 1013904223u;
            // Darkens by 1 to 12: white, 255, becomes 243 to 254. A dark pixel can fall below 0,
            // so the value is clamped before it is shifted into the three colour bytes.
            int grey = static_cast<int>(row[x] & 0xFF) - 12 + static_cast<int>((seed >> 24) % 12);
            // Holds for about one pixel in 20,000, which turns black.
            if ((seed >> 8) % 20000 == 0) {
                grey = 0;
            }
            grey = std::clamp(grey, 0, 255);
            row[x] = 0xFF000000u | (grey << 16) | (grey << 8) | grey;
        }
    }
    // cairo has to be told that the pixels were changed behind its back, as it had to be flushed
    // before they were touched.
    cairo_surface_mark_dirty(rgb);
    std::string scan;
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(testing::appendCairoBytes, &scan, 595, 842);
    cairo_t* cr = cairo_create(surface);
    // A pixel is 1/200 inch and a PDF unit 1/72 inch, a factor of 0.36: 1653 pixels become about
    // 595 points, the page's width.
    cairo_scale(cr, 72.0 / 200, 72.0 / 200);
    cairo_set_source_surface(cr, rgb, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // The end of the PDF is written only here, so `scan` is complete from this point on.
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    cairo_surface_destroy(rgb);
    cairo_surface_destroy(image);

    const auto outcome = pipeline.ingest(manualItem(scan, "scan.pdf"), now());
    const auto* created = outcome.asCreated();
    ASSERT_NE(created, nullptr);
    const std::string searchable = "derived/" + created->documentID + "/searchable.pdf";
    ASSERT_TRUE(books.store->fileExists(searchable));
    const auto copy = books.store->readFile(searchable);
    writeFile(work.path() / "searchable.pdf", std::string(copy.begin(), copy.end()));
    run("pdftotext -enc UTF-8 '" + (work.path() / "searchable.pdf").string() + "' '" +
        (work.path() / "searchable.txt").string() + "'");
    const std::string text = readFile((work.path() / "searchable.txt").string());
    EXPECT_NE(text.find("FACTURE"), std::string::npos) << text;
    EXPECT_NE(text.find("120,00"), std::string::npos) << text;
}

TEST_F(EndToEndPeerTest, a_password_protected_pdf_is_kept_with_its_reason) {
    writeFile(work.path() / "open.pdf", printedPdf(invoiceLines()));
    // The first password opens the file and the second is the owner's. Because the first is set,
    // the content cannot be read without it.
    run("qpdf --encrypt secret secret 256 -- '" + (work.path() / "open.pdf").string() + "' '" +
        (work.path() / "locked.pdf").string() + "'");
    const auto outcome = pipeline.ingest(
        manualItem(readFile((work.path() / "locked.pdf").string()), "locked.pdf"), now());
    const auto* created = outcome.asCreated();
    ASSERT_NE(created, nullptr);
    // The file still becomes a document, only without a recognised kind.
    EXPECT_EQ(created->kind, "unknown");
    EXPECT_NE(std::find(created->reasons.begin(), created->reasons.end(), "PDF_ENCRYPTED"),
              created->reasons.end());
}

} // namespace end_to_end_peer_test
} // namespace rz
