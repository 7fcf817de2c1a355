/*
 * Renders the cover sheet of one stored period twice, once for each preset, and reads the PDF back
 * with command-line tools. Both passes use the same store and drawing object but fresh options, so
 * the preset is the only setting that differs. The bytes go through a file because pdftotext and
 * qpdf are given a path.
 */
#include "bundle/BundleBuilder.h"
#include "bundle/CoverSheetDrawing.h"
#include "export/peers/PeerCommand.h"
#include "ledger/LedgerBooks.h"
#include "records/Record.h"
#include "store/StoreTestValues.h"
#include "store/TestingKeyring.h"
#include "support/TemporaryFolder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace rz {
namespace cover_preview_peer_test {

using ledger_books::Books;
using ledger_books::day;
using peer_command::quoted;
using peer_command::run;
using namespace std::chrono;

// The hand-over screen's preview, drawn from a real period in English and in
// French: pdftotext reads the watermark, the title, the heading of the file
// list in the sheet's language and the ledger numbers of the documents.
TEST(CoverPreviewPeer, previews_of_a_period_in_both_languages_carry_the_watermark) {
    testing::TemporaryFolder folder;
    Books books(Currency::eur(), 1,
                Store::open(folder.path() / "store", testing::testingKeyring(),
                            store_test::computer(), store_test::now()));
    const auto period =
        PeriodRecord::create("oct", books.entity, PeriodRecord::Kind::month, day("2026-10-01"),
                             day("2026-10-31"), PeriodRecord::Status::open, 0, 0);
    // Stored before the documents, which name this period by its id, as the preview's scope does.
    books.write([&](Connection& c) { Record::insert(c, period); });
    for (int i = 1; i <= 2; ++i) {
        // Sizes of 1,001 and 1,002 bytes and different fill values give the two originals
        // different digests.
        const std::vector<std::uint8_t> content(1000 + i, static_cast<std::uint8_t>(i));
        const auto original =
            books.store().saveOriginal(content, "pdf", 2026, "o" + std::to_string(i));
        books.add([&](DocumentRecord& d) {
            d.status = DocumentRecord::Status::approved;
            d.periodId = "oct";
            d.ledgerNo = "2026-10-000" + std::to_string(i);
            d.docDate = day("2026-10-05");
            d.counterpartyName = "Caf\u00E9 du Port";
            d.originalPath = original.path;
            d.originalSha256 = original.sha256;
        });
    }
    const CoverSheetDrawing drawing;
    struct Case {
        ExportPreset preset;
        const char* heading;
        const char* mark;
    };
    // The heading and watermark are expected to follow from the preset alone, as no language is
    // set in the options.
    for (const auto& [preset, heading, mark] :
         {Case{ExportPreset::generic(), "Files and SHA-256", "PREVIEW"},
          Case{ExportPreset::frFECLike(), "Fichiers et SHA-256", "APERÇU"}}) {
        SCOPED_TRACE(heading);
        BundleOptions options;
        options.preset = preset;
        options.timeZone = "UTC";
        const auto bytes = BundleBuilder(books.store(), drawing)
                               .previewCoverSheet(BundleScope::ofPeriod("oct"), options,
                                                  sys_days{2026y / November / 3} + 9h);
        const auto pdf = folder.path() / "preview.pdf";
        // The temporary stream closes at the end of this statement, so the tools below see the
        // whole file. Opening it truncates what the first pass left under the same name.
        std::ofstream(pdf, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        // The final dash sends the text to standard output, where it is captured. UTF-8 is asked
        // for because the search below compares bytes and the French watermark has a letter
        // outside ASCII.
        const auto text = run("pdftotext -raw -enc UTF-8 " + quoted(pdf.string()) + " -");
        // A failure here ends the whole test, so the remaining preset is not tried.
        ASSERT_EQ(text.status, 0) << text.output;
        for (const std::string wanted :
             {mark, "2026", heading, "2026-10-0001", "2026-10-0002"}) {
            EXPECT_NE(text.output.find(wanted), std::string::npos) << wanted << "\n" << text.output;
        }
        const auto check = run("qpdf --check " + quoted(pdf.string()));
        EXPECT_EQ(check.status, 0) << check.output;
    }
}

} // namespace cover_preview_peer_test
} // namespace rz
