#include "intake/FileIntake.h"

#include "PipelineFixture.h"
#include "core/Localized.h"
#include "extract/Extraction.h"
#include "store/Hashing.h"
#include "support/TemporaryFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sys/resource.h>

namespace rz {
namespace file_intake_test {

using namespace pipeline_fixture;
using Reason = IntakeReport::SkipReason;

IntakeReport skipping(const std::vector<IntakeReport::Skip>& skips) {
    IntakeReport report;
    report.skipped = skips;
    return report;
}

TEST(IntakeReport, the_skipped_sentence_names_three_files_by_their_last_piece_and_counts_the_rest) {
    EXPECT_EQ(IntakeReport().skippedSentence(), std::nullopt);
    EXPECT_EQ(skipping({{"scans.zip/2024/a.pdf", Reason::damaged},
                        {"mail.eml/", Reason::notAnEmail},
                        {"c.zip", Reason::nestedZip}})
                  .skippedSentence(),
              "Skipped a.pdf (damaged), mail.eml (not an email), c.zip (a zip inside a zip)");
    EXPECT_EQ(skipping({{"a.pdf", Reason::damaged},
                        {"b.eml", Reason::notAnEmail},
                        {"c.zip", Reason::nestedZip},
                        {"d.pdf", Reason::tooLarge},
                        {"e.pdf", Reason::failed}})
                  .skippedSentence(),
              "Skipped a.pdf (damaged), b.eml (not an email), c.zip (a zip inside a zip) and 2 "
              "more");
    // A line that stands for many counts them all.
    EXPECT_EQ(skipping({{"a.pdf", Reason::damaged}, {"m.eml", Reason::tooManyParts, 4000}})
                  .skippedSentence(),
              "Skipped a.pdf (damaged), m.eml (more than 500 parts in one email) and 3,999 more");
    EXPECT_EQ(skipping({{"m.eml", Reason::tooManyParts, 2}}).skippedSentence(),
              "Skipped m.eml (more than 500 parts in one email) and 1 more");
}

// In Arabic each file name is set apart within its item, so that a name that
// opens the item leaves it in the sentence's direction, and the items stand
// apart by the Arabic comma.
TEST(IntakeReport, the_skipped_sentence_in_arabic_sets_each_name_apart) {
    Interface::setLocale([] { return std::string("ar"); });
    const auto sentence = skipping({{"old.zip", Reason::nestedZip}, {"a.pdf", Reason::damaged}})
                              .skippedSentence()
                              .value_or("");
    Interface::setLocale(nullptr);
    EXPECT_NE(sentence.find("\u2068old.zip\u2069 ("), std::string::npos) << sentence;
    EXPECT_NE(sentence.find("\u060C "), std::string::npos) << sentence;
    EXPECT_EQ(sentence.find(", "), std::string::npos) << sentence;
}

TEST(IntakeReport, skip_reasons_are_kept_by_their_case_names) {
    for (const Reason reason : allCases<Reason>()) {
        EXPECT_EQ(fromRaw<Reason>(toRaw(reason)), reason);
    }
    EXPECT_EQ(toRaw(Reason::expandsTooMuch), "expandsTooMuch");
    EXPECT_EQ(fromRaw<Reason>("too large"), std::nullopt);
}

TEST(IntakeReport, its_lists_give_document_ids_and_reason_codes_never_names) {
    IntakeReport report;
    report.entries = {{"a.pdf", IngestOutcome::created("doc-1", "invoice", {})},
                      {"b.pdf", IngestOutcome::duplicate("doc-0", "Already in your library")},
                      {"c.txt", IngestOutcome::ignored("MIME_IGNORED:txt")}};
    EXPECT_EQ(report.created(), std::vector<std::string>{"doc-1"});
    EXPECT_EQ(report.duplicates(), std::vector<std::string>{"doc-0"});
    EXPECT_EQ(report.ignored(), std::vector<std::string>{"MIME_IGNORED:txt"});
}

TEST(FileIntake, the_last_component_is_the_last_piece_between_slashes_of_either_kind) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"scans/2024/march.pdf", "march.pdf"},
        {"a\\b\\c.pdf", "c.pdf"},
        {"dir/", "dir"},
        {"plain.pdf", "plain.pdf"},
        {"//", ""},
        {"", ""}};
    for (const auto& [path, last] : cases) {
        EXPECT_EQ(FileIntake::lastComponent(path), last) << path;
    }
}

struct FileIntakeTest : ::testing::Test {
    IntakeStore books;
    FileIntake intake{Pipeline(*books.store)};
};

// The high-water mark of this process's resident memory, in bytes.
std::int64_t peakResidentBytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;
}

IngestItem describedFile(const std::filesystem::path& file) {
    return IngestItem({}, file.filename().string(), DocumentRecord::OriginKind::manual,
                      file.string());
}

TEST_F(FileIntakeTest, a_file_of_this_computer_is_judged_in_pieces_before_it_is_loaded) {
    // A PDF far larger than triage takes (but under the intake's limit),
    // sparse so that it costs no disk: set aside without being held whole.
    const std::filesystem::path large = books.folder.path() / "Manual.pdf";
    {
        std::ofstream(large) << "%PDF-1.7\n";
    }
    std::filesystem::resize_file(large, 300'000'000);
    const std::int64_t before = peakResidentBytes();
    const IntakeReport set =
        intake.ingestFile(describedFile(large), large, LocalFile::Links::refuse, std::nullopt,
                          now());
    EXPECT_LT(peakResidentBytes() - before, 64'000'000) << "the file was loaded whole";
    ASSERT_EQ(set.entries.size(), 1u);
    EXPECT_EQ(set.entries[0].name, "Manual.pdf");
    EXPECT_EQ(set.ignored(), std::vector<std::string>{"PART_TOO_LARGE"});
    EXPECT_EQ(LocalFile::digest(large, Pipeline::maxBytes).size, 300'000'000);

    // A file taken in as ingest() takes it; the same again is found by its
    // digest alone; one over the limit is refused by its size.
    const std::filesystem::path invoice = books.folder.path() / "Facture.pdf";
    {
        std::ofstream(invoice, std::ios::binary) << printedPdf(invoiceLines());
    }
    const IntakeReport first = intake.ingestFile(describedFile(invoice), invoice,
                                                 LocalFile::Links::refuse, std::nullopt, now());
    ASSERT_EQ(first.created().size(), 1u);
    const IntakeReport again = intake.ingestFile(describedFile(invoice), invoice,
                                                 LocalFile::Links::refuse, std::nullopt, now());
    EXPECT_EQ(again.duplicates(), first.created());
    std::filesystem::resize_file(large, Pipeline::maxBytes + 1);
    EXPECT_THROW(intake.ingestFile(describedFile(large), large, LocalFile::Links::refuse,
                                   std::nullopt, now()),
                 IngestError);
}

TEST(LocalFile, a_digest_is_read_in_pieces_of_any_size_and_bounded_like_a_read) {
    testing::TemporaryFolder folder;
    const std::filesystem::path file = folder.path() / "a.bin";
    std::string content;
    for (int i = 0; i < 5000; ++i) {
        content += static_cast<char>(i * 7);
    }
    {
        std::ofstream(file, std::ios::binary) << content;
    }
    const std::string whole = Hashing::sha256Hex(bytesOf(content));
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096},
                                    std::size_t{1} << 20}) {
        const LocalFile::Digested digested = LocalFile::digest(file, 5000, LocalFile::Links::refuse,
                                                               piece);
        EXPECT_EQ(digested.size, 5000) << piece;
        EXPECT_EQ(digested.sha256, whole) << piece;
    }
    EXPECT_THROW(LocalFile::digest(file, 4999), IngestError);
    EXPECT_THROW(LocalFile::digest(folder.path(), 5000), std::system_error);
}

TEST_F(FileIntakeTest, a_plain_file_gives_one_entry_under_its_name_and_containers_answer_for_now) {
    const auto report =
        intake.ingest(manualItem(printedPdf(invoiceLines()), "Facture.pdf"), std::nullopt, now());
    ASSERT_EQ(report.entries.size(), 1u);
    EXPECT_EQ(report.entries[0].name, "Facture.pdf");
    ASSERT_EQ(report.created().size(), 1u);
    EXPECT_TRUE(report.skipped.empty());

    // Archives and message files go to their own intakes, their extension in
    // any case: an archive that does not open is set aside as damaged, and a
    // message with nothing in it as such.
    EXPECT_EQ(intake.ingest(manualItem("PK\x05\x06", "SCANS.ZIP"), std::nullopt, now()).skipped,
              (std::vector<IntakeReport::Skip>{{"SCANS.ZIP", Reason::damaged}}));
    EXPECT_EQ(
        intake.ingest(manualItem("From: a@b.c\r\n\r\nhi", "Mail.EML"), std::nullopt, now()).skipped,
        (std::vector<IntakeReport::Skip>{{"Mail.EML", Reason::noDocumentInEmail}}));
}

TEST_F(FileIntakeTest, many_files_dropped_at_once_are_each_recorded_once) {
    std::vector<IngestItem> items;
    for (int i = 0; i < 6; ++i) {
        const std::string number = "F-2026-01" + std::to_string(i);
        items.push_back(manualItem(printedPdf(invoiceLines(number)), number + ".pdf"));
    }
    // The same file twice in one drop, taken in side by side.
    items.push_back(items[0]);
    items.back().fileName = "copy.pdf";
    items.push_back(manualItem("a;b", "notes.txt"));

    const auto handed = intake.ingestAll(items, std::nullopt, now());

    ASSERT_EQ(handed.size(), items.size());
    std::set<std::string> created;
    std::vector<std::string> duplicates;
    for (std::size_t i = 0; i < handed.size(); ++i) {
        EXPECT_EQ(handed[i].name, items[i].fileName);
        ASSERT_FALSE(handed[i].error) << items[i].fileName;
        for (const auto& id : handed[i].report->created()) {
            created.insert(id);
        }
        for (const auto& id : handed[i].report->duplicates()) {
            duplicates.push_back(id);
        }
    }
    EXPECT_EQ(created.size(), 6u);
    ASSERT_EQ(duplicates.size(), 1u);
    EXPECT_TRUE(created.contains(duplicates[0]));
    EXPECT_EQ(handed.back().report->ignored(), std::vector<std::string>{"MIME_IGNORED:txt"});
    EXPECT_EQ(books.documents().size(), 6u);
    EXPECT_EQ(books.count("SELECT count(*) FROM document_origin"), 7);
}

// A quote: read, but of no kind the books know, so it is kept for review
// with a reason that names the file.
std::vector<PrintedLine> quoteLines() {
    return {{"Atelier Lumière SARL", "", 16},
            {"DEVIS N° D-2026-7", "", 14},
            {"Conception graphique du catalogue", "100,00 €"}};
}

TEST_F(FileIntakeTest, a_name_that_is_not_utf8_is_recorded_and_shown_with_replacement_characters) {
    // Linux allows any byte in a name: this one was written in Latin-1 ("été")
    // and holds a byte that starts no character at all.
    const std::string name = "Devis \xE9t\xE9 \xFF.pdf";
    const std::string shown = "Devis \uFFFDt\uFFFD \uFFFD.pdf";

    const auto report =
        intake.ingest(manualItem(printedPdf(quoteLines()), name), std::nullopt, now());

    EXPECT_EQ(entryNames(report), std::vector<std::string>{shown});
    ASSERT_EQ(report.created().size(), 1u);
    const auto document = books.document(report.created()[0]);
    EXPECT_EQ(document.kind, DocumentRecord::Kind::unknown);
    const auto reasons = decodeReviewReasons(document.reviewReasonsJson);
    ASSERT_FALSE(reasons.empty());
    EXPECT_EQ(reasons[0].code, "KIND_UNSURE");
    EXPECT_TRUE(reasons[0].text.starts_with(shown)) << reasons[0].text;
    EXPECT_EQ(reasons[0].args, (std::map<std::string, std::string>{{"file", shown}}));
    EXPECT_EQ(books.count("SELECT count(*) FROM event WHERE document_id = ? AND kind = 'ingested' "
                          "AND summary LIKE ?",
                          {document.id, "%\u00B7 " + shown + "%"}),
              1);
    // The name is outside text everywhere else too: a file of a kind the
    // intake ignores is ignored under its extension made text.
    const auto ignored = intake.ingest(manualItem("x", "notes.t\xFFt"), std::nullopt, now());
    EXPECT_EQ(ignored.ignored(), std::vector<std::string>{"MIME_IGNORED:t\uFFFDt"});
}

} // namespace file_intake_test
} // namespace rz
