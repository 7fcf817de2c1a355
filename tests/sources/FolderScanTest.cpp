/*
 * Checks how a pass over a watched folder turns files into counts, a stored sentence, rows and
 * sometimes an event. The first tests need no store: they word a ScanSummary and read the sentence
 * back. The others share a fixture whose FolderSource hands files to a scripted intake, so a test
 * writes files, sets the reports or cloud states, calls scan and then looks at the summary, the
 * names handed over and the rows. The scan's time is an argument, so waiting and retrying are
 * tested by passing a later instant. Rows outlast a scan, which is why many tests scan again: the
 * later pass shows what the earlier one left behind.
 */
#include "sources/FolderScan.h"

#include "SourcesFixture.h"
#include "core/Localized.h"
#include "intake/LocalFile.h"
#include "records/EventRecord.h"
#include "records/Record.h"
#include "sources/WatchedFolders.h"

#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace rz {
namespace folder_scan_test {

using namespace sources_fixture;
namespace fs = std::filesystem;
using Outcome = FolderFileStateRecord::Outcome;

// Parts with a zero count are left out, and the rest keep a fixed order that is not the order of
// the fields: downloading is declared after failed but worded before it. In the nine-file case the
// worded parts add up to 8 (2+1+1+1+2+1); the ninth file is the unchanged one. Files that stay in
// the cloud get sentences of their own in front.
TEST(ScanSummarySentence, says_what_the_scan_found) {
    const struct {
        ScanSummary summary;
        std::string sentence;
    } cases[] = {
        {{}, "Checked 0 files: nothing new. Nothing in the folder was changed."},
        {{.checked = 1, .added = 1},
         "Checked 1 file: 1 new document. Nothing in the folder was changed."},
        {{.checked = 9,
          .added = 2,
          .duplicates = 1,
          .ignored = 1,
          .waiting = 1,
          .failed = 1,
          .unchanged = 1,
          .downloading = 2},
         "Checked 9 files: 2 new documents, 1 already in your library, 1 not a document, 1 still "
         "being written, 2 downloading from the cloud, 1 couldn't be read. Nothing in the folder "
         "was changed."},
        {{.checked = 3, .ignored = 2, .unchanged = 1},
         "Checked 3 files: 2 not documents. Nothing in the folder was changed."},
        {{.checked = 2, .waitingForSpace = 2},
         "Checked 2 files: 2 waiting for space on the disk. Nothing in the folder was changed."},
        {{.checked = 3, .unchanged = 2, .notOnThisComputer = 1},
         "1 file is in the cloud and not on this computer yet. Rizozazez Zudur will ask for it "
         "again at the next sync. Checked 3 files: nothing new. Nothing in the folder was "
         "changed."},
        {{.checked = 2, .notOnThisComputer = 2},
         "2 files are in the cloud and not on this computer yet. Rizozazez Zudur will ask for them "
         "again at the next sync. Checked 2 files: nothing new. Nothing in the folder was "
         "changed."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.summary.sentence(), c.sentence);
        // Read back, the sentence gives its counts again (the unchanged
        // files are never part of it).
        auto counts = c.summary;
        // For the case with checked = 3, ignored = 2 and unchanged = 1, reading back gives 3 and
        // 2, so the 1 must be cleared or the comparison would fail.
        counts.unchanged = 0;
        EXPECT_EQ(ScanSummary::read(c.sentence), counts) << c.sentence;
    }
}

// Near misses of the real wording. One foreign word, an unknown part, a swapped order or a wrong
// plural is enough for nullopt; a looser reader would turn another source's sentence, such as the
// mailbox one, into folder counts.
TEST(ScanSummarySentence, a_stored_sentence_is_read_back_only_when_the_scan_wrote_it) {
    for (const char* other : {
             "", "Checked files: nothing new. Nothing in the folder was changed.",
             "Checked 2 files: 2 new documents. Nothing in the mailbox was changed.",
             "Checked 2 files: 2 new documents, 1 lost. Nothing in the folder was changed.",
             // Parts out of their order, or a count that does not agree with its words.
             "Checked 2 files: 1 not a document, 1 new document. Nothing in the folder was "
             "changed.",
             "Checked 2 files: 1 new documents. Nothing in the folder was changed.",
             "Folder synced: 3 documents",
         }) {
        EXPECT_EQ(ScanSummary::read(other), std::nullopt) << other;
    }
}

TEST(ScanSummarySentence, is_worded_in_the_interface_language_when_shown) {
    // Gives both the singular (1 file in the cloud) and the plural (2 files checked) in one text.
    // The parts need not add up to checked: the wording takes the counts as they come.
    const ScanSummary summary{.checked = 2, .added = 1, .ignored = 1, .notOnThisComputer = 1};
    const struct {
        const char* locale;
        const char* shown;
    } cases[] = {
        {"en", "1 file is in the cloud and not on this computer yet. Rizozazez Zudur will ask for "
               "it again at the next sync. Checked 2 files: 1 new document, 1 not a document. "
               "Nothing in the folder was changed."},
        {"fr_FR",
         "1 fichier est dans le cloud et pas encore sur cet ordinateur. Rizozazez Zudur le "
         "demandera de nouveau à la prochaine synchronisation. 2 fichiers examinés\u00A0: 1 nouveau "
         "document, 1 n’est pas un document. Rien n’a été modifié dans le dossier."},
        {"ar", "1 ملف في السحابة وليس على هذا الحاسوب بعد. سيطلبه Rizozazez Zudur مجددًا عند "
               "المزامنة التالية. تم فحص 2 ملفين: 1 مستند جديد، 1 ليس مستندًا. لم يتغير شيء في "
               "المجلد."},
    };
    for (const auto& c : cases) {
        // The setter takes a callable, not a name. The closure owns its copy of the locale as a
        // std::string, so it does not depend on the loop variable.
        Interface::setLocale([locale = std::string(c.locale)] { return locale; });
        EXPECT_EQ(summary.localizedSentence(), c.shown) << c.locale;
        // What is stored stays the one English sentence.
        EXPECT_EQ(summary.sentence(), cases[0].shown);
    }
    // The locale outlives the test body, so without this reset the Arabic of the last case would
    // still be in force for whatever runs next in the process. The expectation below shows that
    // English comes out again.
    Interface::setLocale(nullptr);
    EXPECT_EQ(ScanSummary{.checked = 1}.localizedSentence(),
              "Checked 1 file: nothing new. Nothing in the folder was changed.");
}

// Leaves report.skipped empty; a test that needs skipped parts builds its report by hand.
IntakeReport entries(std::vector<IntakeReport::Entry> entries) {
    IntakeReport report;
    report.entries = std::move(entries);
    return report;
}

// A watched folder in a store with one business; files go to an intake that
// reads them as the real one does and whose report the test chooses per file
// name (ignored "LOW_SCORE" when none is set).
struct FolderScan : ::testing::Test {
    // The order of the members matters. The intake closure in service reaches books, reports,
    // handedLock, handed and intakeTakes through this, so they are declared before it: constructed
    // earlier and destroyed later. watched comes last because its initializer calls service; the
    // closure reads watched.id only once a scan runs.
    ledger_books::Books books;
    testing::TemporaryFolder folder;
    std::shared_ptr<ScriptedCloud> cloud = std::make_shared<ScriptedCloud>();
    // Keyed by the bare file name, so two files of the same name in different subfolders would get
    // the same report. The map is read without a lock: fill it before starting threads that scan.
    std::map<std::string, std::function<IntakeReport(const IngestItem&)>> reports;
    // Guards handed, since scans on two threads may both reach the intake closure.
    std::mutex handedLock;
    std::vector<std::string> handed;
    // A pause for each file handed over, zero unless a test wants two scans to overlap.
    std::chrono::milliseconds intakeTakes{0};
    FolderSource service{
        books.store(),
        [this](IngestItem item, const fs::path& file, const std::optional<std::string>& sourceID,
               Instant) {
            // Reading comes before the name is noted. When the read throws, the file never shows
            // up in handed, which is how tests tell a file that could not be read from one the
            // intake refused.
            item.data = LocalFile::read(file, Pipeline::maxBytes);
            EXPECT_EQ(sourceID, watched.id);
            {
                const std::lock_guard guard(handedLock);
                handed.push_back(item.fileName);
            }
            // Sleeps after the lock is released, so a second scan can note its own files
            // meanwhile.
            std::this_thread::sleep_for(intakeTakes);
            const auto report = reports.find(item.fileName);
            if (report != reports.end()) {
                // A scripted report may throw instead of returning. The name is already in handed
                // by then, so takeHanded still counts the attempt.
                return report->second(item);
            }
            return entries({{item.fileName, IngestOutcome::ignored("LOW_SCORE")}});
        },
        cloud};
    // Added well before the default scan time now(). This is the record as add returned it; what a
    // scan writes to the source is looked at through stored().
    SourceRecord watched = service.add(folder.path(), true, now(-3600));

    // Rows are looked up by the resolved path, because the temporary folder itself may be reached
    // through a symbolic link. fs::canonical throws when the folder does not exist, so a test that
    // deletes the folder must call this first.
    fs::path root() const { return fs::canonical(folder.path()); }

    // A document of the business, as the intake would have made it.
    std::string document() {
        return books.add([](DocumentRecord&) {});
    }
    void createsOne(const std::string& name, std::string id) {
        // The id is captured by value because the closure stays in reports after this call has
        // returned.
        reports[name] = [id](const IngestItem& item) {
            return entries({{item.fileName, IngestOutcome::created(id, "invoice", {})}});
        };
    }

    // Empties the list as it returns it, so each call shows just the files handed over since the
    // previous one. A test that does not care about its first scan calls this to drop those names.
    std::vector<std::string> takeHanded() {
        const std::lock_guard guard(handedLock);
        return std::exchange(handed, {});
    }
    // The key is the source together with the full path, which must start at root(). An empty
    // optional means the scan has left no row for that path.
    std::optional<FolderFileStateRecord> row(const fs::path& file) {
        return books.read([&](Connection& connection) {
            return Record::fetchOne<FolderFileStateRecord>(connection, {watched.id, file.string()});
        });
    }
    std::vector<EventRecord> events() {
        return books.read([](Connection& connection) {
            return Record::fetchAll<EventRecord>(connection, {.where = "kind = 'source_synced'"});
        });
    }
    // Reads the source afresh from the store. It dereferences without a check, so the source must
    // still be there.
    SourceRecord stored() {
        return *books.read([&](Connection& connection) {
            return Record::fetchOne<SourceRecord>(connection, {watched.id});
        });
    }
};

// The sync time and the sentence are stored even when there was nothing to do, while the log and
// the events stay silent. A folder scanned over and over would otherwise fill both with empty
// entries.
TEST_F(FolderScan, an_empty_folder_is_checked_quietly) {
    ScanSummary summary;
    const auto lines = loggedLines([&] { summary = service.scan(watched, now()); });
    EXPECT_EQ(summary, ScanSummary{});
    EXPECT_EQ(stored().lastSyncAt, now());
    EXPECT_EQ(stored().lastSyncSummary,
              "Checked 0 files: nothing new. Nothing in the folder was changed.");
    EXPECT_TRUE(events().empty());
    EXPECT_FALSE(anyLineHas(lines, "Watched folder"));
}

TEST_F(FolderScan, new_files_are_taken_in_once_and_changed_ones_again) {
    writeOldFile(folder.path() / "a.pdf", "first");
    writeOldFile(folder.path() / "sub" / "b.pdf");
    const auto a = document();
    createsOne("a.pdf", a);

    ScanSummary summary;
    const auto lines = loggedLines([&] { summary = service.scan(watched, now()); });
    EXPECT_EQ(summary, (ScanSummary{.checked = 2, .added = 1, .ignored = 1}));
    // What is handed over is the bare name: the file in sub arrives as "b.pdf", though its row is
    // kept under the full path.
    EXPECT_EQ(takeHanded(), (std::vector<std::string>{"a.pdf", "b.pdf"}));
    EXPECT_TRUE(anyLineHas(lines, "Watched folder synced"));
    const auto first = *row(root() / "a.pdf");
    EXPECT_EQ(first.outcome, Outcome::ingested);
    EXPECT_EQ(first.documentId, a);
    // "first" is five bytes long. b.pdf has no scripted report and so falls through to the default
    // LOW_SCORE.
    EXPECT_EQ(first.size, 5);
    EXPECT_EQ(first.seenAt, now());
    EXPECT_EQ(row(root() / "sub" / "b.pdf")->reason, "LOW_SCORE");
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].summary, watched.displayName + ": " + summary.sentence());
    EXPECT_EQ(events()[0].entityId, books.entity);

    // Both rows still match their files, so neither is handed over. A pass with nothing but
    // unchanged files logs nothing and adds no event: the count stays at the 1 of the first scan.
    const auto quiet = loggedLines([&] { summary = service.scan(watched, now(10)); });
    EXPECT_EQ(summary, (ScanSummary{.checked = 2, .unchanged = 2}));
    EXPECT_TRUE(takeHanded().empty());
    EXPECT_FALSE(anyLineHas(quiet, "Watched folder"));
    EXPECT_EQ(events().size(), 1u);

    // Touched: the same bytes, a new time. The intake knows it already.
    setModified(folder.path() / "a.pdf", now(5));
    reports["a.pdf"] = [a](const IngestItem& item) {
        return entries({{item.fileName, IngestOutcome::duplicate(a, "already there")}});
    };
    summary = service.scan(watched, now(20));
    // a.pdf is the duplicate and b.pdf, left alone, the unchanged one. The row of a.pdf is
    // overwritten in place: its outcome goes from ingested to duplicate, and it still points to
    // the same document.
    EXPECT_EQ(summary, (ScanSummary{.checked = 2, .duplicates = 1, .unchanged = 1}));
    EXPECT_EQ(row(root() / "a.pdf")->outcome, Outcome::duplicate);
    EXPECT_EQ(row(root() / "a.pdf")->documentId, a);
}

// A row belongs to a path and not to the content. A renamed file therefore has no row under its
// new name and is handed over again, while the row of a path that has emptied is kept.
TEST_F(FolderScan, files_renamed_moved_in_and_out_are_followed_by_path) {
    writeOldFile(folder.path() / "a.pdf");
    service.scan(watched, now());
    // Drops the name from the first scan, so that the next call shows the effect of the renames
    // alone.
    takeHanded();

    testing::TemporaryFolder elsewhere;
    writeOldFile(elsewhere.path() / "c.pdf", "moved in");
    fs::rename(folder.path() / "a.pdf", folder.path() / "renamed.pdf");
    fs::rename(elsewhere.path() / "c.pdf", folder.path() / "c.pdf");
    EXPECT_EQ(service.scan(watched, now(10)).checked, 2);
    EXPECT_EQ(takeHanded(), (std::vector<std::string>{"c.pdf", "renamed.pdf"}));

    // Moved out and back unchanged: its row stayed, so nothing is read.
    fs::rename(folder.path() / "c.pdf", elsewhere.path() / "c.pdf");
    EXPECT_EQ(service.scan(watched, now(20)).checked, 1);
    EXPECT_TRUE(row(root() / "c.pdf").has_value());
    fs::rename(elsewhere.path() / "c.pdf", folder.path() / "c.pdf");
    // fs::rename keeps size and modification time, so c.pdf matches the row kept from now(10). Had
    // that row been deleted at now(20), the file would be handed over a second time.
    EXPECT_EQ(service.scan(watched, now(30)), (ScanSummary{.checked = 2, .unchanged = 2}));
    EXPECT_TRUE(takeHanded().empty());
}

// Three signs that a file is not finished: a change one second before the scan, a partner with
// .part added to its name, and a modification time ahead of the scan's. The .part file itself is
// not counted, so four files give checked = 3.
TEST_F(FolderScan, a_file_still_being_written_is_left_for_a_later_scan) {
    writeFile(folder.path() / "fresh.pdf");
    setModified(folder.path() / "fresh.pdf", now(-1));
    writeOldFile(folder.path() / "copying.pdf");
    writeOldFile(folder.path() / "copying.pdf.part");
    writeFile(folder.path() / "future.pdf");
    setModified(folder.path() / "future.pdf", now(60));

    EXPECT_EQ(service.scan(watched, now()), (ScanSummary{.checked = 3, .waiting = 3}));
    EXPECT_TRUE(takeHanded().empty());
    EXPECT_EQ(row(root() / "fresh.pdf")->outcome, Outcome::waiting);
    EXPECT_EQ(row(root() / "fresh.pdf")->reason, "STILL_WRITING");

    // fresh.pdf was changed at now(-1) and is now three seconds old, enough to be taken. A waiting
    // row does not make a file unchanged, or it would be passed over here.
    EXPECT_EQ(service.scan(watched, now(2)),
              (ScanSummary{.checked = 3, .ignored = 1, .waiting = 2}));
    EXPECT_EQ(takeHanded(), std::vector<std::string>{"fresh.pdf"});
    fs::remove(folder.path() / "copying.pdf.part");
    // With the .part file gone, copying.pdf is taken. future.pdf goes on waiting, as its time of
    // now(60) is still ahead of now(4).
    service.scan(watched, now(4));
    EXPECT_EQ(takeHanded(), std::vector<std::string>{"copying.pdf"});
}

// The counts are per entry and not per file: 3 added, 1 duplicate and 4 ignored come out of 4
// files. A file still gets a single row, in which the best outcome wins: bundle.zip is ingested
// although parts of it were ignored, and twice.pdf is a duplicate rather than ignored.
TEST_F(FolderScan, an_intake_report_becomes_counts_and_one_row) {
    const std::string docs[] = {document(), document(), document()};
    const auto duplicateOf = document();
    writeOldFile(folder.path() / "bundle.zip");
    writeOldFile(folder.path() / "mail.eml");
    writeOldFile(folder.path() / "nothing.pdf");
    writeOldFile(folder.path() / "twice.pdf");
    reports["bundle.zip"] = [&](const IngestItem&) {
        IntakeReport report;
        for (const auto& id : docs) {
            report.entries.push_back(
                {"bundle.zip/" + id, IngestOutcome::created(id, "invoice", {})});
        }
        report.entries.push_back({"bundle.zip/x.pdf", IngestOutcome::ignored("LOW_SCORE")});
        report.skipped.push_back({"bundle.zip/locked.pdf", IntakeReport::SkipReason::encrypted});
        return report;
    };
    reports["mail.eml"] = [](const IngestItem&) {
        return IntakeReport{{}, {{"mail.eml", IntakeReport::SkipReason::noDocumentInEmail}}};
    };
    reports["nothing.pdf"] = [](const IngestItem&) { return IntakeReport{}; };
    reports["twice.pdf"] = [&](const IngestItem& item) {
        return entries({{item.fileName, IngestOutcome::duplicate(duplicateOf, "")},
                        {item.fileName, IngestOutcome::ignored("LOW_SCORE")}});
    };

    EXPECT_EQ(service.scan(watched, now()),
              (ScanSummary{.checked = 4, .added = 3, .duplicates = 1, .ignored = 4}));
    const struct {
        const char* name;
        Outcome outcome;
        std::optional<std::string> document;
        std::optional<std::string> reason;
    } rows[] = {
        {"bundle.zip", Outcome::ingested, docs[0], "LOW_SCORE,encrypted:bundle.zip/locked.pdf"},
        {"mail.eml", Outcome::ignored, std::nullopt, "noDocumentInEmail:mail.eml"},
        {"nothing.pdf", Outcome::ignored, std::nullopt, std::nullopt},
        {"twice.pdf", Outcome::duplicate, duplicateOf, "LOW_SCORE"},
    };
    for (const auto& expected : rows) {
        const auto found = row(root() / expected.name);
        // Must stop the test here, since the lines below dereference found.
        ASSERT_TRUE(found) << expected.name;
        EXPECT_EQ(found->outcome, expected.outcome) << expected.name;
        EXPECT_EQ(found->documentId, expected.document) << expected.name;
        EXPECT_EQ(found->reason, expected.reason) << expected.name;
        EXPECT_EQ(found->sha256, std::nullopt);
    }
}

// The intake took nothing of a file while the disk kept too little free:
// the file waits, and the very next scan tries it again.
TEST_F(FolderScan, a_file_refused_for_want_of_space_waits_for_the_next_scan) {
    writeOldFile(folder.path() / "receipt.pdf", "receipt");
    // The return type has to be spelled out: a lambda that does nothing but throw is deduced to
    // return void and would not fit the std::function in reports.
    reports["receipt.pdf"] = [](const IngestItem&) -> IntakeReport {
        throw IngestError(IngestError::Case::diskNearlyFull);
    };
    EXPECT_EQ(service.scan(watched, now()), (ScanSummary{.checked = 1, .waitingForSpace = 1}));
    EXPECT_EQ(row(root() / "receipt.pdf")->outcome, Outcome::waiting);
    EXPECT_EQ(takeHanded().size(), 1u);

    const auto id = document();
    reports["receipt.pdf"] = [&](const IngestItem& item) {
        return entries({{item.fileName, IngestOutcome::created(id, "receipt", {})}});
    };
    // Sixty seconds are enough here, because the row says waiting. A file whose row says failed is
    // passed over at that same distance, as the next test shows.
    EXPECT_EQ(service.scan(watched, now(60)), (ScanSummary{.checked = 1, .added = 1}));
    EXPECT_EQ(row(root() / "receipt.pdf")->outcome, Outcome::ingested);
}

TEST_F(FolderScan, a_failed_file_is_tried_again_when_it_changes_or_after_a_while) {
    writeOldFile(folder.path() / "broken.pdf", "bad");
    reports["broken.pdf"] = [](const IngestItem&) -> IntakeReport {
        throw IngestError(IngestError::Case::noStoreFolder);
    };
    ScanSummary summary;
    const auto lines = loggedLines([&] { summary = service.scan(watched, now()); });
    EXPECT_EQ(summary, (ScanSummary{.checked = 1, .failed = 1}));
    EXPECT_TRUE(anyLineHas(lines, "Watched folder synced"));
    // A failure counts as news, so an event is written although no document was added.
    EXPECT_EQ(events().size(), 1u);
    EXPECT_EQ(row(root() / "broken.pdf")->outcome, Outcome::failed);
    EXPECT_EQ(row(root() / "broken.pdf")->reason,
              IngestError(IngestError::Case::noStoreFolder).description());
    EXPECT_EQ(takeHanded().size(), 1u);

    // Unchanged: not read again at every scan.
    EXPECT_EQ(service.scan(watched, now(60)), (ScanSummary{.checked = 1, .unchanged = 1}));
    EXPECT_TRUE(takeHanded().empty());
    // Changed, or unchanged an hour later: tried again.
    writeOldFile(folder.path() / "broken.pdf", "bad!");
    EXPECT_EQ(service.scan(watched, now(120)).failed, 1);
    EXPECT_EQ(takeHanded().size(), 1u);
    // The wait runs from the latest attempt, at now(120), and not from the first one. The limit is
    // inclusive: exactly failedRetryInterval later is late enough.
    EXPECT_EQ(service.scan(watched, now(120) + FolderSource::failedRetryInterval).failed, 1);
    EXPECT_EQ(takeHanded().size(), 1u);
}

TEST_F(FolderScan, an_unreadable_file_fails_without_stopping_the_scan) {
    // The permission bits set below do not stop root, so the read would succeed and the expected
    // failure would not come.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads files whatever their permissions";
    }
    writeOldFile(folder.path() / "a.pdf");
    writeOldFile(folder.path() / "locked.pdf");
    fs::permissions(folder.path() / "locked.pdf", fs::perms::none);
    // One failure is counted and kept in its own row, and the scan goes on: a.pdf is handed over
    // as usual.
    EXPECT_EQ(service.scan(watched, now()), (ScanSummary{.checked = 2, .ignored = 1, .failed = 1}));
    EXPECT_EQ(takeHanded(), std::vector<std::string>{"a.pdf"});
    EXPECT_EQ(row(root() / "locked.pdf")->reason,
              std::make_error_code(std::errc::permission_denied).message());
    fs::permissions(folder.path() / "locked.pdf", fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(FolderScan, a_file_swapped_for_a_link_after_listing_is_not_followed) {
    testing::TemporaryFolder outside;
    writeOldFile(outside.path() / "secret.pdf", "secret");
    writeOldFile(folder.path() / "a.pdf");
    // This hook is the moment between listing and reading. The file has been counted (checked =
    // 1), but what stands at its path when it is opened is a link. The scan must fail the file
    // rather than read the target outside the folder.
    cloud->beforeAnswer = [&](const fs::path& file) {
        fs::remove(file);
        fs::create_symlink(outside.path() / "secret.pdf", file);
    };
    EXPECT_EQ(service.scan(watched, now()), (ScanSummary{.checked = 1, .failed = 1}));
    EXPECT_TRUE(takeHanded().empty());
    // The system's message for ELOOP, the error that open gives for a link when told not to follow
    // it.
    EXPECT_EQ(row(root() / "a.pdf")->reason,
              std::make_error_code(std::errc::too_many_symbolic_link_levels).message());
}

TEST_F(FolderScan, a_file_too_large_for_the_intake_is_never_read) {
    // Sparse: it takes no room on the disk.
    const auto huge = folder.path() / "huge.pdf";
    writeOldFile(huge);
    // One byte over the limit, the smallest size that has to be refused.
    ASSERT_EQ(::truncate(huge.c_str(), Pipeline::maxBytes + 1), 0);
    // truncate sets the modification time to the present, so it is put back here; otherwise the
    // file could count as still being written and wait instead of failing.
    setModified(huge, now(-60));
    EXPECT_EQ(service.scan(watched, now()), (ScanSummary{.checked = 1, .failed = 1}));
    EXPECT_TRUE(takeHanded().empty());
    EXPECT_EQ(row(root() / "huge.pdf")->reason,
              IngestError(IngestError::Case::tooLarge).description());
}

// Covers two shapes of a file that is not here yet: a placeholder with .nextcloud added to the
// name, whose row is kept under the plain name invoice.pdf, and an empty file that the cloud
// reports as its own.
TEST_F(FolderScan, a_cloud_file_is_asked_for_and_waits_patiently) {
    writeOldFile(folder.path() / "invoice.pdf.nextcloud", "x");
    writeOldFile(folder.path() / "empty.pdf", "");
    writeOldFile(folder.path() / "refused.pdf", "");
    cloud->states[(root() / "empty.pdf").string()] = CloudFileState::inCloud();
    cloud->states[(root() / "refused.pdf").string()] = CloudFileState::inCloud();
    cloud->refusing = {(root() / "refused.pdf").string()};

    // All three files are requested, but refused.pdf is turned down, so it counts as not on this
    // computer at once while the other two are downloading.
    EXPECT_EQ(service.scan(watched, now()),
              (ScanSummary{.checked = 3, .downloading = 2, .notOnThisComputer = 1}));
    EXPECT_EQ(cloud->requested.size(), 3u);
    EXPECT_EQ(row(root() / "invoice.pdf")->reason, "IN_ICLOUD");
    EXPECT_EQ(row(root() / "invoice.pdf")->seenAt, now());
    EXPECT_EQ(row(root() / "refused.pdf")->reason,
              "IN_ICLOUD:" +
                  CloudFilesError(CloudFilesError::Case::refused, "refused.pdf").description());
    EXPECT_TRUE(takeHanded().empty());

    // Patience ends at 300 seconds, counted from the first request: at now(299) two files are
    // still downloading, at now(300) all three are reported as not here. This works because seenAt
    // keeps the time of the first request; renewing it at each scan would make the wait endless.
    EXPECT_EQ(service.scan(watched, now(299)).downloading, 2);
    const auto late = service.scan(watched, now(300));
    EXPECT_EQ(late, (ScanSummary{.checked = 3, .notOnThisComputer = 3}));
    EXPECT_TRUE(stored().lastSyncSummary->starts_with("3 files are in the cloud"));
    EXPECT_EQ(row(root() / "invoice.pdf")->seenAt, now());
    EXPECT_EQ(row(root() / "invoice.pdf")->outcome, Outcome::waiting);
    // Files that merely wait in the cloud write no event, however often they are scanned. The
    // stored sentence tells of them instead.
    EXPECT_TRUE(events().empty());

    // Arrived: taken in, and the row forgets the wait.
    cloud->states.erase((root() / "empty.pdf").string());
    writeOldFile(folder.path() / "empty.pdf", "now here", 10);
    service.scan(watched, now(400));
    EXPECT_EQ(takeHanded(), std::vector<std::string>{"empty.pdf"});
    EXPECT_EQ(row(root() / "empty.pdf")->outcome, Outcome::ignored);
    // Once the file is taken in, seenAt moves from the first request to the scan that read it.
    EXPECT_EQ(row(root() / "empty.pdf")->seenAt, now(400));
}

TEST_F(FolderScan, a_folder_that_is_gone_fails_the_scan_and_changes_nothing) {
    writeOldFile(folder.path() / "a.pdf");
    service.scan(watched, now());
    const auto before = stored();
    // Worked out while the folder still exists, as root() throws afterwards.
    const auto file = root() / "a.pdf";
    fs::remove_all(folder.path());
    std::vector<std::string> lines;
    // The expectation sits inside the closure, so the exception is caught before it could leave
    // loggedLines and the lines are still returned.
    lines = loggedLines([&] { EXPECT_THROW(service.scan(watched, now(10)), FolderSourceError); });
    EXPECT_TRUE(anyLineHas(lines, "Watched folder sync failed"));
    // The whole record is compared, so lastSyncAt too must stay at the last scan that worked. The
    // file's row stays as well: a missing folder is not taken to mean that its files were deleted.
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(row(file)->seenAt, now());
}

TEST_F(FolderScan, two_scans_started_together_take_each_file_in_once) {
    for (int i = 0; i < 6; ++i) {
        writeOldFile(folder.path() / ("f" + std::to_string(i) + ".pdf"));
    }
    // With six files at 20 ms each, the first scan is likely still busy when the second one
    // starts.
    intakeTakes = std::chrono::milliseconds(20);
    // Sized before the threads start: each thread writes its own element, and the vector must not
    // grow meanwhile.
    std::vector<ScanSummary> summaries(2);
    std::thread first([&] { summaries[0] = service.scan(watched, now()); });
    std::thread second([&] { summaries[1] = service.scan(watched, now()); });
    first.join();
    second.join();
    auto names = takeHanded();
    std::ranges::sort(names);
    EXPECT_EQ(names.size(), 6u);
    // Sorting has put equal names side by side, so finding no equal neighbours means that no file
    // was handed over twice.
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    // Only the sums are fixed. Each scan sees six files, twelve in all: six taken in and six
    // passed over, however the two scans divide them.
    EXPECT_EQ(summaries[0].ignored + summaries[1].ignored, 6);
    EXPECT_EQ(summaries[0].unchanged + summaries[1].unchanged, 6);
}

TEST_F(FolderScan, a_folder_of_ten_thousand_files_is_scanned_and_then_passed_over) {
    const auto many = folder.path() / "many";
    fs::create_directories(many);
    for (int i = 0; i < 10'000; ++i) {
        const auto file = many / ("scan-" + std::to_string(i) + ".pdf");
        // O_EXCL makes the open fail if the name exists, so each pass of the loop adds a new file.
        // Their times come from the real clock, which is why the scan's time below is taken from
        // that clock as well.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "%PDF", 4), 4);
        ::close(fd);
    }
    // Written more than two seconds before the scan's time.
    const auto later =
        std::chrono::time_point_cast<Instant::duration>(std::chrono::system_clock::now()) +
        std::chrono::seconds(10);
    EXPECT_EQ(service.scan(watched, later), (ScanSummary{.checked = 10'000, .ignored = 10'000}));
    EXPECT_EQ(takeHanded().size(), 10'000u);
    // The same instant serves again: a row that matches is enough to pass a file over, and no time
    // has to go by between two scans.
    EXPECT_EQ(service.scan(watched, later), (ScanSummary{.checked = 10'000, .unchanged = 10'000}));
    EXPECT_TRUE(takeHanded().empty());
}

} // namespace folder_scan_test
} // namespace rz
