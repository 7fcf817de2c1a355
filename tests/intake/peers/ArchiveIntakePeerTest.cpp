/*
 * Packs files into archives, hands each archive to FileIntake and compares the report with what
 * the store then holds. ZippedFolder writes the files and returns the archive's bytes;
 * `archiveItem` wraps them as one item coming from a folder. An entry can become a document, be
 * ignored or skipped with a reason, or leave no mention at all.
 */
#include "intake/FileIntake.h"
#include "intake/PipelineFixture.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

// Archives made by Info-ZIP's zip from files written in the test, taken in
// end to end into a store.

namespace rz {
namespace archive_intake_peer_test {

using namespace pipeline_fixture;
using Bytes = std::vector<std::uint8_t>;
using Reason = IntakeReport::SkipReason;
using Skips = std::vector<IntakeReport::Skip>;
namespace fs = std::filesystem;

struct ZippedFolder {
    testing::TemporaryFolder folder;

    void write(const std::string& path, std::string_view content) {
        const fs::path file = folder.path() / "in" / path;
        // An output stream does not create folders; without them it would fail silently and the
        // file would be absent from the archive.
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }

    // The folder's files zipped from inside it, with zip's own options.
    Bytes zip(const std::string& options = "-r") {
        const fs::path out = folder.path() / "out.zip";
        // zip updates an archive that already exists, so entries of an earlier call would survive
        // in the new one.
        fs::remove(out);
        // The archive lies beside "in", not inside it, so it does not pack itself. `options`
        // replaces "-r" rather than adding to it: a caller with other options must repeat it, or
        // the files are left out.
        const std::string command = "cd '" + (folder.path() / "in").string() + "' && zip -q -X " +
                                    options + " '" + out.string() + "' . >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return bytesOf(readFile(out.string()));
    }
};

IngestItem archiveItem(Bytes data, std::string name) {
    return IngestItem(std::move(data), std::move(name), DocumentRecord::OriginKind::folder,
                      std::nullopt, std::nullopt, std::nullopt, "Scans");
}

struct ArchiveIntakePeerTest : ::testing::Test {
    // Must stand before `intake`, whose initialiser already uses the store.
    IntakeStore books;
    FileIntake intake{Pipeline(*books.store)};

    std::vector<std::string> originPaths() {
        std::vector<std::string> paths;
        books.store->writer().read([&](Connection& connection) {
            for (const Row& row : connection.fetchAll(
                     "SELECT origin_path FROM document_origin ORDER BY origin_path")) {
                paths.push_back(row.get<std::string>(std::size_t{0}));
            }
        });
        return paths;
    }
};

TEST_F(ArchiveIntakePeerTest, a_zipped_folder_is_taken_in_entry_by_entry_under_its_nested_names) {
    ZippedFolder zipped;
    zipped.write("2024/march/Facture-0042.pdf", printedPdf(invoiceLines("F-2024-0042")));
    zipped.write("2024/Reçu café.pdf", printedPdf(invoiceLines("F-2024-0043")));
    // A name in ISO 8859-1, as older systems write it: "Quittance-été.pdf".
    zipped.write("Quittance-\xE9t\xE9.pdf", printedPdf(invoiceLines("F-2024-0044")));
    zipped.write("notes.txt", "call the accountant");
    zipped.write("README", "no extension");
    zipped.write("inner.zip", "PK\x05\x06 not opened");
    zipped.write("__MACOSX/2024/._Facture-0042.pdf", "resource fork");
    zipped.write(".DS_Store", "litter");
    zipped.write("2024/Thumbs.db", "litter");

    const IntakeReport report =
        intake.ingest(archiveItem(zipped.zip(), "scans.zip"), std::nullopt, now());

    // Each entry carries the archive's name in front. Uppercase sorts before lowercase, hence
    // "Reçu" before "march" and "README" before "notes.txt". The single byte E9 is not valid UTF-8
    // and comes back as "é".
    EXPECT_EQ(entryNames(report),
              (std::vector<std::string>{
                  "scans.zip/2024/Reçu café.pdf", "scans.zip/2024/march/Facture-0042.pdf",
                  "scans.zip/Quittance-été.pdf", "scans.zip/README", "scans.zip/notes.txt"}));
    EXPECT_EQ(report.created().size(), 3u);
    // The part after the colon is the extension, which is empty for README.
    EXPECT_EQ(report.ignored(), (std::vector<std::string>{"MIME_IGNORED:", "MIME_IGNORED:txt"}));
    EXPECT_EQ(described(report.skipped),
              described(Skips{{"scans.zip/inner.zip", Reason::nestedZip}}));
    EXPECT_EQ(originPaths(), (std::vector<std::string>{"scans.zip/2024/Reçu café.pdf",
                                                       "scans.zip/2024/march/Facture-0042.pdf",
                                                       "scans.zip/Quittance-été.pdf"}));
    for (const auto& document : books.documents()) {
        EXPECT_EQ(document.originKind, DocumentRecord::OriginKind::folder);
    }
}

TEST_F(ArchiveIntakePeerTest,
       a_bomb_and_a_password_protected_entry_are_set_aside_and_the_rest_taken) {
    ZippedFolder bomb;
    // Five million zero bytes deflate to about 5 KB, roughly 1000 to 1. Only this entry is set
    // aside; the invoice beside it becomes a document.
    bomb.write("bomb.pdf", std::string(5'000'000, '\0'));
    bomb.write("invoice.pdf", printedPdf(invoiceLines()));
    const IntakeReport bombed =
        intake.ingest(archiveItem(bomb.zip(), "B.ZIP"), std::nullopt, now());
    EXPECT_EQ(described(bombed.skipped),
              described(Skips{{"B.ZIP/bomb.pdf", Reason::expandsTooMuch}}));
    EXPECT_EQ(bombed.created().size(), 1u);

    ZippedFolder locked;
    locked.write("secret.pdf", printedPdf(invoiceLines("F-2026-0077")));
    const IntakeReport refused =
        intake.ingest(archiveItem(locked.zip("-r -P hunter2"), "locked.zip"), std::nullopt, now());
    EXPECT_EQ(described(refused.skipped),
              described(Skips{{"locked.zip/secret.pdf", Reason::encrypted}}));
    // A skipped entry does not appear among the entries as well. Both archives go into the same
    // store, so its one document is the invoice from the first.
    EXPECT_TRUE(refused.entries.empty());
    EXPECT_EQ(books.documents().size(), 1u);
}

// zip also stores entries for the folders themselves. Neither they nor the litter show up even as
// skipped, so the report equals an empty one.
TEST_F(ArchiveIntakePeerTest, an_archive_of_only_folders_and_litter_leaves_no_trace) {
    ZippedFolder empty;
    empty.write("folder/.DS_Store", "litter");
    empty.write("__MACOSX/folder/._a.pdf", "litter");
    EXPECT_EQ(intake.ingest(archiveItem(empty.zip(), "empty.zip"), std::nullopt, now()),
              IntakeReport());
}

} // namespace archive_intake_peer_test
} // namespace rz
