#include "SourcesFixture.h"
#include "extract/Extraction.h"
#include "intake/MessageFiles.h"
#include "intake/PipelineFixture.h"
#include "sources/WatchedFolders.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <thread>

namespace rz {
namespace folder_scan_intake_test {

namespace fs = std::filesystem;
using pipeline_fixture::invoiceLines;
using pipeline_fixture::now;
using pipeline_fixture::printedPdf;

// Scans that hand their files to the real intake pipeline of a store on disk.
struct FolderScanIntake : ::testing::Test {
    pipeline_fixture::IntakeStore books;
    testing::TemporaryFolder folder;
    FolderSource service{*books.store, Pipeline(*books.store), nullptr,
                         std::make_shared<LocalFiles>()};
    SourceRecord watched = service.add(folder.path(), true, now(-3600));

    void printInvoice(const std::string& name, const std::string& number) {
        sources_fixture::writeFile(folder.path() / name, printedPdf(invoiceLines(number)));
        sources_fixture::setModified(folder.path() / name, now(-60));
    }
};

TEST_F(FolderScanIntake, a_printed_invoice_becomes_a_folder_document_and_its_copy_a_duplicate) {
    printInvoice("a.pdf", "F-2026-0042");
    fs::copy_file(folder.path() / "a.pdf", folder.path() / "b.pdf");
    sources_fixture::setModified(folder.path() / "b.pdf", now(-60));

    const auto summary = service.scan(watched, now());
    EXPECT_EQ(summary.added, 1);
    EXPECT_EQ(summary.duplicates, 1);
    const auto documents = books.documents();
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0].originKind, DocumentRecord::OriginKind::folder);
    EXPECT_EQ(documents[0].originPath, (fs::canonical(folder.path()) / "a.pdf").string());
    EXPECT_EQ(documents[0].entityId, watched.entityId);
}

// A manual far larger than triage takes is set aside by its size after a
// read in pieces, never loaded whole (sparse: it takes no room on the disk).
TEST_F(FolderScanIntake, a_large_pdf_is_set_aside_without_being_loaded) {
    sources_fixture::writeFile(folder.path() / "manual.pdf", "%PDF-1.7\n");
    fs::resize_file(folder.path() / "manual.pdf", 300'000'000);
    sources_fixture::setModified(folder.path() / "manual.pdf", now(-60));
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    const auto summary = service.scan(watched, now());
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    EXPECT_LT((after.ru_maxrss - before.ru_maxrss) * 1024, 64'000'000) << "loaded whole";
    EXPECT_EQ(summary.ignored, 1);
    EXPECT_EQ(books.count("SELECT COUNT(*) FROM folder_file_state WHERE reason = 'PART_TOO_LARGE'"),
              1);
}

TEST_F(FolderScanIntake, two_scans_started_together_record_one_document_per_file) {
    printInvoice("one.pdf", "F-2026-0101");
    printInvoice("two.pdf", "F-2026-0102");
    std::thread first([&] { service.scan(watched, now()); });
    std::thread second([&] { service.scan(watched, now()); });
    first.join();
    second.join();
    EXPECT_EQ(books.documents().size(), 2u);
    EXPECT_EQ(books.count("SELECT COUNT(*) FROM folder_file_state WHERE outcome = 'ingested'"), 2);
}

TEST_F(FolderScanIntake, a_file_whose_name_is_not_utf8_is_recorded_once_and_not_tried_again) {
    // A folder and a file named in Latin-1, as an old program or another
    // computer may have written them; a quote, so that its reason names it.
    const fs::path latin = folder.path() / "Re\xE7us";
    fs::create_directories(latin);
    const SourceRecord source = service.add(latin, true, now(-3600));
    const fs::path file = latin / "Devis \xE9t\xE9.pdf";
    sources_fixture::writeFile(file, printedPdf({{"Atelier Lumière SARL", "", 16},
                                                 {"DEVIS N° D-2026-7", "", 14},
                                                 {"Conception graphique", "100,00 €"}}));
    sources_fixture::setModified(file, now(-60));

    const auto first = service.scan(source, now());
    EXPECT_EQ(first.added, 1);
    EXPECT_EQ(first.failed, 0);
    // Past the time after which a failed file would be read again.
    const auto later = service.scan(source, now() + FolderSource::failedRetryInterval * 2);
    EXPECT_EQ(later.added + later.failed + later.duplicates, 0);
    EXPECT_EQ(later.unchanged, 1);

    const auto documents = books.documents();
    ASSERT_EQ(documents.size(), 1u);
    // The original's place is kept as the bytes it has on disk.
    EXPECT_EQ(documents[0].originPath, (fs::canonical(latin) / "Devis \xE9t\xE9.pdf").string());
    const auto reasons = decodeReviewReasons(documents[0].reviewReasonsJson);
    ASSERT_FALSE(reasons.empty());
    EXPECT_TRUE(reasons[0].text.starts_with("Devis \uFFFDt\uFFFD.pdf")) << reasons[0].text;
    EXPECT_EQ(books.count("SELECT count(*) FROM folder_file_state WHERE outcome = 'ingested'"), 1);
    EXPECT_EQ(books.count("SELECT count(*) FROM event WHERE summary LIKE ?",
                          {"%Re\uFFFDus \u00B7 Devis \uFFFDt\uFFFD.pdf%"}),
              1);
    EXPECT_EQ(books.count("SELECT count(*) FROM event WHERE kind = 'source_synced' AND summary "
                          "LIKE ?",
                          {"%Re\uFFFDus: Checked 1 file: 1 new document.%"}),
              1);
}

// A receipt e-mail left undrawn because no renderer was there is read again by
// a scan that has one, though the file has not changed; one whose drawing
// failed with a renderer is not read at every scan.
TEST_F(FolderScanIntake, a_receipt_mail_left_undrawn_for_want_of_a_renderer_is_read_again) {
    using namespace message_files;
    const fs::path mail = folder.path() / "ride.eml";
    sources_fixture::writeFile(mail, mixed(head("Your ride receipt", "<ride-1@rides.example>"),
                                           {htmlPart(receiptHTML())}));
    sources_fixture::setModified(mail, now(-60));
    EXPECT_EQ(service.scan(watched, now()).added, 0);
    EXPECT_EQ(service.scan(watched, now(60)).unchanged, 1);

    auto renderer = std::make_shared<PrintingRenderer>();
    renderer->behaviour = PrintingRenderer::Behaviour::fail;
    const FolderSource failing(*books.store, Pipeline(*books.store), renderer,
                               std::make_shared<LocalFiles>());
    EXPECT_EQ(failing.scan(watched, now(120)).added, 0);
    EXPECT_EQ(renderer->seen().size(), 1u);
    EXPECT_EQ(failing.scan(watched, now(180)).unchanged, 1) << "drawing failed: not again";

    // A source that never drew it yet: the remembered state says so again.
    books.store->writer().write([&](Connection& connection) {
        connection.execute("DELETE FROM folder_file_state");
    });
    EXPECT_EQ(service.scan(watched, now(240)).added, 0);
    renderer->behaviour = PrintingRenderer::Behaviour::print;
    const auto drawn = failing.scan(watched, now(300));
    EXPECT_EQ(drawn.added, 1);
    EXPECT_EQ(failing.scan(watched, now(360)).unchanged, 1);
    const auto documents = books.documents();
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0].originKind, DocumentRecord::OriginKind::emailBody);
}

} // namespace folder_scan_intake_test
} // namespace rz
