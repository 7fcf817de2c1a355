/*
 * Takes stores through loss and restore: a backup is written by BackupCopy or faked from a few
 * files, inspect recognises it, lay copies it into a target folder, and finish settles what came
 * back against the database. The order matters, since lay works from what inspect found and finish
 * needs the laid store opened first. Tests that only inspect and lay use faked folders, while
 * those that open the result back up a real store. The fixture's store folder and destination are
 * shared by the steps of a test, and targets are mostly separate temporary folders.
 */
#include "store/StoreRestore.h"

#include "SearchIndexSegments.h"
#include "StoreCareFixture.h"
#include "store/StoreCheck.h"

#include <csignal>
#include <nlohmann/json.hpp>

namespace rz {
namespace store_restore_test {

namespace fs = std::filesystem;

// Returns a copy of the failure so that a test can compare it with EXPECT_EQ. Only
// StoreRestore::Failure is caught; an exception of another type passes through and fails the test
// by itself.
template <class Body>
StoreRestore::Failure failureOf(Body&& body) {
    try {
        body();
    } catch (const StoreRestore::Failure& failure) {
        return failure;
    }
    ADD_FAILURE() << "nothing thrown";
    // There is no failure to return here, so the test is ended by throwing after the message above
    // has been recorded.
    throw std::logic_error("nothing thrown");
}

class StoreRestoreTest : public testing::StoreCareTest {
protected:
    // A backup folder of a store with the given id, as the backups lay it out.
    static fs::path fakeBackup(const fs::path& destination, const std::string& id,
                               std::vector<std::string> snapshots) {
        // The id becomes both the folder name and the manifest's store_id, so a test can rename
        // the folder afterwards and see which of the two counts.
        const fs::path folder = destination / id;
        fs::create_directories(folder / "originals/2025");
        // An encryption section holding nothing but store_id is enough for inspect to report the
        // backup as encrypted. Each stream here is a temporary that closes at the end of its
        // statement, so the text is on disk before the next step.
        std::ofstream(folder / "manifest.json")
            << R"({"formatVersion":3,"encryption":{"store_id":")" << id << R"("}})";
        // The snapshots hold the text "db" and are no databases: they can be inspected and laid,
        // but not opened as a store.
        for (const std::string& snapshot : snapshots) {
            std::ofstream(folder / snapshot) << "db";
        }
        // One file of five characters, which gives the counts of 1 file and 5 bytes that inspect
        // is expected to report.
        std::ofstream(folder / "originals/2025/a.pdf") << "12345";
        return folder;
    }
};

TEST_F(StoreRestoreTest, a_store_whose_database_was_truncated_comes_back_from_its_backup) {
    std::vector<std::uint8_t> kept;
    std::string storeID;
    StoredOriginal a;
    {
        // The store lives only in this block, so it is closed before its database file is cut
        // short below.
        const auto store = openStore(storeFolder_.path());
        storeID = store->storeID();
        addBusiness(*store);
        a = addDocument(*store, "a", "kept original");
        // The bytes as they lie on disk, not the document's text, to compare later with the
        // restored file.
        kept = onDisk(storeFolder_.path() / a.path);
        // The backup runs between the two documents. It holds "a" alone, and its snapshot knows
        // nothing of "late", which is why one file is found below and finish reports none missing.
        BackupCopy(*store, environment()).run(destination_.path(), false, now());
        addDocument(*store, "late", "added after the backup");
    }
    fs::resize_file(storeFolder_.path() / "vault.sqlite", 1000);
    // The log and its index go too, so that SQLite cannot rebuild lost pages from them and the
    // store is truly broken.
    for (const char* companion : {"vault.sqlite-wal", "vault.sqlite-shm"}) {
        fs::remove(storeFolder_.path() / companion);
    }
    // Shows that the damage is real; without this, the restore could pass on a store that still
    // opened.
    EXPECT_ANY_THROW(openStore(storeFolder_.path()));

    const auto found = StoreRestore::inspect(destination_.path());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->folder, destination_.path() / storeID);
    EXPECT_EQ(found->storeID, storeID);
    EXPECT_TRUE(found->encrypted);
    EXPECT_EQ(found->files, 1);
    // The size counted is that of the stored file on disk, not the 13 characters of "kept
    // original".
    EXPECT_EQ(found->bytes, static_cast<std::int64_t>(kept.size()));
    testing::TemporaryFolder targetFolder;
    // The target does not exist yet, so lay has to create it.
    const fs::path target = targetFolder.path() / "store";
    StoreRestore::lay(*found, std::nullopt, target);

    const auto restored = openStore(target);
    EXPECT_EQ(restored->storeID(), storeID);
    // The original arrives byte for byte as it was backed up, and the next line shows that the
    // restored store's keys still read it.
    EXPECT_EQ(onDisk(target / a.path), kept);
    EXPECT_EQ(restored->readFile(a.path), bytesOf("kept original"));
    EXPECT_EQ(StoreRestore::finish(*restored, now(), "This computer"), 0);
    // With nothing missing, the summary ends at the computer's name and carries no count.
    EXPECT_EQ(eventSummaries(*restored, "restored_store"),
              std::vector<std::string>{"Store restored from a backup on This computer"});
    EXPECT_TRUE(StoreCheck(*restored).run(now()).isClean());
}

TEST_F(StoreRestoreTest, finish_marks_documents_whose_original_did_not_come_back) {
    const auto store = openStore(storeFolder_.path());
    addBusiness(*store);
    const auto a = addDocument(*store, "a", "a");
    const auto b = addDocument(*store, "b", "b");
    addDocument(*store, "c", "c");
    // Indexing the documents one by one leaves three index segments. The assertion below makes
    // sure of that, since the later check for one segment would otherwise prove nothing about
    // merging.
    testing::indexEach(*store, {"a", "b", "c"}, "receipt");
    ASSERT_EQ(testing::searchIndexSegments(*store, "document_fts"), 3);
    // Two of three originals are deleted by hand, standing in for files a backup did not hold;
    // their document rows stay.
    fs::remove(storeFolder_.path() / a.path);
    fs::remove(storeFolder_.path() / b.path);
    EXPECT_EQ(StoreRestore::finish(*store, now(), "Host"), 2);
    // The restored index is merged into one segment and finds what it found.
    EXPECT_EQ(testing::searchIndexSegments(*store, "document_fts"), 1);
    // All three documents still match, including the two without an original: merging drops no
    // rows, and a missing file does not take a document out of search.
    EXPECT_EQ(store->writer().read([](Connection& c) {
        return c.fetchValue<std::int64_t>(
            "SELECT count(*) FROM document_fts WHERE document_fts MATCH 'receipt'");
    }),
              3);
    EXPECT_EQ(
        eventSummaries(*store, "restored_store"),
        std::vector<std::string>{"Store restored from a backup on Host; 2 originals missing"});
    // The reason is added only where the original is gone; "c" still has its file and keeps an
    // empty list.
    EXPECT_NE(reviewReasons(*store, "a").find("ORIGINAL_MISSING"), std::string::npos);
    EXPECT_EQ(reviewReasons(*store, "c"), "[]");

    testing::TemporaryFolder other;
    // A second store with one missing original checks the singular wording, "1 original missing"
    // against "2 originals missing" above.
    const auto single = openStore(other.path());
    addBusiness(*single);
    const auto x = addDocument(*single, "x", "x");
    fs::remove(other.path() / x.path);
    EXPECT_EQ(StoreRestore::finish(*single, now(), "Host"), 1);
    EXPECT_EQ(eventSummaries(*single, "restored_store"),
              std::vector<std::string>{"Store restored from a backup on Host; 1 original missing"});
}

TEST_F(StoreRestoreTest, finish_without_a_business_marks_but_records_no_event) {
    const auto store = openStore(storeFolder_.path());
    addBusiness(*store);
    const auto a = addDocument(*store, "a", "a");
    // Marks the only business as deleted, so finish has no business left to record its event for.
    // Counting and marking the documents must still happen.
    store->writer().write(
        [](Connection& c) { c.execute("UPDATE entity SET deleted_at = '2025-03-01T10:00:00Z'"); });
    fs::remove(storeFolder_.path() / a.path);
    EXPECT_EQ(StoreRestore::finish(*store, now(), "Host"), 1);
    EXPECT_TRUE(eventSummaries(*store, "restored_store").empty());
    EXPECT_NE(reviewReasons(*store, "a").find("ORIGINAL_MISSING"), std::string::npos);
}

TEST_F(StoreRestoreTest, finish_reseals_a_restored_file_still_under_a_retired_key) {
    const auto& keyring = testing::testingKeyring();
    StoredOriginal gone;
    {
        const auto store = openStore(storeFolder_.path());
        addBusiness(*store);
        // This file is backed up while the first key is current, and it is the one to be followed
        // through the key change.
        gone = addDocument(*store, "gone", "copied under the old key");
        BackupCopy(*store, environment()).run(destination_.path(), false, now());
        // The file leaves the store; its copy stays in the backup under the old key.
        fs::remove(storeFolder_.path() / gone.path);
        // Taken before the manifest changes, because both rotation steps below need the key that
        // is about to be retired.
        const SymmetricKey oldKey = store->keys().keys->current;
        // Begins and commits the rotation in the manifest alone: beginningRotation yields the next
        // key along with the changed encryption section, and committing makes that key current. No
        // file is resealed on the way, so the backup's copy stays under the old key.
        StoreManifest::update(storeFolder_.path() / "manifest.json", [&](StoreManifest& manifest) {
            auto [begun, next] = manifest.encryption->beginningRotation(
                {oldKey, std::nullopt}, *store->createdRecoveryKey(), keyring, now());
            manifest.encryption = begun.committingRotation({oldKey, next});
        });
    }
    {
        // Opening the store again picks up the rotated manifest, and this second run carries it to
        // the backup. The run is dated an hour later so that its snapshot gets a later stamp than
        // the first.
        const auto store = openStore(storeFolder_.path());
        BackupCopy(*store, environment())
            .run(destination_.path(), false, now() + std::chrono::hours(1));
    }
    const auto found = StoreRestore::inspect(destination_.path());
    ASSERT_TRUE(found);
    testing::TemporaryFolder target;
    StoreRestore::lay(*found, std::nullopt, target.path() / "store");
    const auto restored = openStore(target.path() / "store");
    const auto current = restored->keys().keys->current;
    // The laid file must not open with the current key yet; otherwise the same check after finish
    // would pass without any resealing.
    ASSERT_FALSE(FileCipher::firstChunkOpens(onDisk(target.path() / "store" / gone.path), current));
    StoreRestore::finish(*restored, now(), "Host");
    EXPECT_TRUE(FileCipher::firstChunkOpens(onDisk(target.path() / "store" / gone.path), current));
    // Resealing changes the bytes on disk but not the content read back.
    EXPECT_EQ(restored->readFile(gone.path), bytesOf("copied under the old key"));
}

TEST_F(StoreRestoreTest, inspect_finds_a_backup_from_its_folder_or_the_folder_above) {
    const fs::path folder =
        fakeBackup(destination_.path(), "store-a",
                   {"vault-2025-03-01-0930.sqlite", "vault-2025-03-05-1407.sqlite"});
    // Neither this file nor the exports folder may be counted: the expected totals remain 1 file
    // and 5 bytes.
    std::ofstream(folder / "originals/.DS_Store") << "x";
    fs::create_directories(folder / "exports");
    std::ofstream(folder / "exports/e.csv") << "x";
    // The snapshots were created oldest first but are expected newest first.
    const StoreRestore::Found expected{
        folder,   {"vault-2025-03-05-1407.sqlite", "vault-2025-03-01-0930.sqlite"}, 1, 5, true,
        "store-a"};
    // The destination holds a single backup, so naming the folder above gives the same result as
    // naming the backup itself. A path that does not exist gives nullopt and no exception.
    EXPECT_EQ(StoreRestore::inspect(destination_.path()), expected);
    EXPECT_EQ(StoreRestore::inspect(folder), expected);
    EXPECT_EQ(StoreRestore::inspect(destination_.path() / "nowhere"), std::nullopt);

    testing::TemporaryFolder target;
    StoreRestore::lay(expected, std::nullopt, target.path() / "store");
    EXPECT_TRUE(fs::exists(target.path() / "store/originals/2025/a.pdf"));
    // Only what belongs to the store is laid: exports stays behind, and so does the stray
    // .DS_Store inside originals.
    EXPECT_FALSE(fs::exists(target.path() / "store/exports"));
    EXPECT_FALSE(fs::exists(target.path() / "store/originals/.DS_Store"));
    EXPECT_FALSE(fs::exists(target.path() / "store/backup-manifest.json"));
}

TEST_F(StoreRestoreTest, a_snapshot_newer_than_the_last_finished_run_names_is_not_offered) {
    // Oldest first, so a higher index is a newer snapshot: made[2] is the one a listing may rule
    // out.
    const std::vector<std::string> made = {"vault-2025-03-01-0930.sqlite",
                                           "vault-2025-03-05-1407.sqlite",
                                           "vault-2025-03-06-0800.sqlite"};
    const fs::path folder = fakeBackup(destination_.path(), "store-a", made);
    // No listing: every snapshot is offered, newest first.
    EXPECT_EQ(StoreRestore::inspect(folder)->snapshots,
              (std::vector<std::string>{made[2], made[1], made[0]}));
    // The listing is the raw text of backup-manifest.json, and offered is what inspect should then
    // return, newest first.
    struct Case {
        std::string listing;
        std::vector<std::string> offered;
    };
    // The name in the listing acts as an upper limit by date. With 2025-03-05-1407 named, the
    // snapshot of 03-06 at 08:00 is left out; with 03-05-2000 named, which exists nowhere, 14:07
    // still falls under the limit and 03-06 does not. A name without a date, or JSON that breaks
    // off, sets no limit, so all three are offered.
    const std::vector<Case> cases = {
        {R"({"snapshot":"vault-2025-03-05-1407.sqlite"})", {made[1], made[0]}},
        {R"({"snapshot":"vault-2025-03-06-0800.sqlite"})", {made[2], made[1], made[0]}},
        // Named but never put in place (killed just before): what is there is older.
        {R"({"snapshot":"vault-2025-03-05-2000.sqlite"})", {made[1], made[0]}},
        {R"({"snapshot":"not a snapshot"})", {made[2], made[1], made[0]}},
        {R"({"files":[)", {made[2], made[1], made[0]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listing);
        // The stream is closed at the end of this statement, so inspect reads the complete listing
        // of this case.
        std::ofstream(folder / "backup-manifest.json", std::ios::trunc) << c.listing;
        const auto found = StoreRestore::inspect(destination_.path());
        ASSERT_TRUE(found);
        EXPECT_EQ(found->snapshots, c.offered);
    }
    std::ofstream(folder / "backup-manifest.json", std::ios::trunc)
        << R"({"snapshot":"vault-2025-03-05-1407.sqlite"})";
    testing::TemporaryFolder target;
    // made[2] lies in the folder, but inspect does not offer it, and asking lay for it by name is
    // refused just like a name that does not exist.
    EXPECT_EQ(failureOf([&] {
                  StoreRestore::lay(*StoreRestore::inspect(folder), made[2], target.path() / "s");
              }),
              StoreRestore::Failure(StoreRestore::Failure::Case::notABackup));
}

// A restore killed while it copies, in a child process, after `copies` files.
void restoreKilledAfter(const StoreRestore::Found& found, const fs::path& target, int copies) {
    // The kill has to hit a process of its own, or it would end the test run.
    testing::StoreCareTest::killedInChild([&] {
        int copied = 0;
        const fs::path laid =
            StoreRestore::layAside(found, std::nullopt, target, [&](std::string_view) {
                // SIGKILL cannot be caught, so no destructor or cleanup runs and the disk stays as
                // the last copy left it. The callback counts files; with copies at 4 the child
                // dies after the manifest, the database and two originals, and putInPlace is not
                // reached.
                if (++copied == copies) {
                    ::raise(SIGKILL);
                }
            });
        StoreRestore::putInPlace(laid, target);
    });
}

// It used to leave a folder that opened as an ordinary store with the
// originals not yet copied missing, and nothing saying so.
TEST_F(StoreRestoreTest, a_restore_killed_while_copying_leaves_nothing_in_the_target) {
    std::vector<StoredOriginal> originals;
    {
        const auto store = openStore(storeFolder_.path());
        addBusiness(*store);
        // Four originals, so that even the latest kill, after the second of them, leaves two
        // uncopied.
        for (const char* id : {"a", "b", "c", "d"}) {
            originals.push_back(addDocument(*store, id, std::string("original ") + id));
        }
        BackupCopy(*store, environment()).run(destination_.path(), false, now());
    }
    const auto found = StoreRestore::inspect(destination_.path());
    ASSERT_TRUE(found);
    testing::TemporaryFolder targets;
    // The two kinds of target a restore accepts: one that does not exist, and one that exists but
    // holds only .DS_Store.
    const fs::path absent = targets.path() / "Restored";
    const fs::path empty = targets.path() / "Empty";
    fs::create_directories(empty);
    std::ofstream(empty / ".DS_Store") << "x";
    // After the manifest, after the database, after the second original.
    for (const int copies : {1, 2, 4}) {
        // The targets are reused in each round, so from the second round on a restore starts with
        // the laying folder of a killed one already there.
        for (const fs::path& target : {absent, empty}) {
            SCOPED_TRACE(target.filename().string() + " after " + std::to_string(copies));
            restoreKilledAfter(*found, target, copies);
            EXPECT_FALSE(fs::exists(target / "manifest.json"));
            EXPECT_FALSE(fs::exists(target / "vault.sqlite"));
            // Proves that the child had begun copying. Without it, the two checks above would also
            // pass for a restore that did nothing.
            EXPECT_TRUE(fs::exists(StoreRestore::layingFolder(target) / "manifest.json"));
        }
    }
    // The next restore there replaces what the killed one left beside it.
    for (const fs::path& target : {absent, empty}) {
        StoreRestore::lay(*found, std::nullopt, target);
        EXPECT_FALSE(fs::exists(StoreRestore::layingFolder(target)));
        const auto restored = openStore(target);
        // No original is missing, so nothing of the incomplete copy was taken for finished.
        EXPECT_EQ(StoreRestore::finish(*restored, now(), "This computer"), 0);
        for (const StoredOriginal& original : originals) {
            EXPECT_EQ(onDisk(target / original.path), onDisk(storeFolder_.path() / original.path));
        }
    }
    EXPECT_EQ(StoreRestore::layingFolder(targets.path() / "Restored"),
              targets.path() / ".Restored.restoring");
    // A path ending in a slash has an empty file name, so the slash must be dropped first;
    // otherwise the name would come out as "..restoring" inside the target, not beside it.
    EXPECT_EQ(StoreRestore::layingFolder(targets.path() / "Restored/"),
              targets.path() / ".Restored.restoring");
}

TEST_F(StoreRestoreTest, a_plain_store_folder_is_found_and_a_folder_without_manifest_is_not) {
    const fs::path plain = destination_.path() / "plain";
    fs::create_directories(plain);
    // With no encryption section the manifest gives no id, so the folder's name, "plain", serves
    // as the store's id and the store counts as not encrypted.
    std::ofstream(plain / "manifest.json") << R"({"formatVersion":3})";
    std::ofstream(plain / "vault.sqlite") << "db";
    const auto found = StoreRestore::inspect(plain);
    ASSERT_TRUE(found);
    // A store folder has no dated snapshots; its own database is offered as the only one.
    EXPECT_EQ(found->snapshots, std::vector<std::string>{"vault.sqlite"});
    EXPECT_FALSE(found->encrypted);
    EXPECT_EQ(found->storeID, "plain");
    // Joining an empty path adds a trailing slash, and the id must still come from the folder's
    // name, not from the empty last part.
    EXPECT_EQ(StoreRestore::inspect(plain / "")->storeID, "plain");

    // A dated snapshot alone does not make a backup; the manifest is required.
    const fs::path noManifest = destination_.path() / "no-manifest";
    fs::create_directories(noManifest);
    std::ofstream(noManifest / "vault-2025-03-01-0930.sqlite") << "db";
    EXPECT_EQ(StoreRestore::inspect(noManifest), std::nullopt);
}

TEST_F(StoreRestoreTest, a_store_folder_in_use_is_laid_with_its_write_ahead_log) {
    // This store stays open for the whole test: SQLite usually folds the log into the database and
    // removes it when the last connection closes.
    const auto store = openStore(storeFolder_.path());
    addBusiness(*store);
    const auto a = addDocument(*store, "a", "still in the log");
    // Makes sure there is a log to copy; with an empty one, the test would not show that lay
    // brings it along.
    ASSERT_GT(fs::file_size(storeFolder_.path() / "vault.sqlite-wal"), 0u);
    const auto found = StoreRestore::inspect(storeFolder_.path());
    ASSERT_TRUE(found);
    testing::TemporaryFolder target;
    StoreRestore::lay(*found, std::nullopt, target.path() / "store");
    const auto restored = openStore(target.path() / "store");
    // The row was written just before and may exist only in the log, so finding it shows that the
    // log was laid with the database.
    EXPECT_EQ(restored->writer().read([](Connection& c) {
        return c.fetchValue<std::string>("SELECT original_path FROM document WHERE id = 'a'");
    }),
              a.path);
}

TEST_F(StoreRestoreTest, several_stores_in_one_destination_are_told_apart_by_id) {
    // Made in an order unlike both the names' order and the ids'.
    fakeBackup(destination_.path(), "store-b", {"vault-2025-03-01-0930.sqlite"});
    fakeBackup(destination_.path(), "store-c", {"vault-2025-03-02-0930.sqlite"});
    const fs::path a = fakeBackup(destination_.path(), "store-a", {"vault-2025-03-03-0930.sqlite"});
    // A backup subfolder renamed by hand is still known by its manifest's id.
    fs::rename(destination_.path() / "store-c", destination_.path() / "0-renamed");

    // With three backups and no id given, inspect declines to pick one and returns nullopt.
    EXPECT_EQ(StoreRestore::inspect(destination_.path()), std::nullopt);
    std::vector<std::string> ids;
    for (const auto& found : StoreRestore::backupsIn(destination_.path())) {
        ids.push_back(found.storeID);
    }
    // Sorted by id and not by folder name: "0-renamed" would come first by name, but its id,
    // store-c, puts it last.
    EXPECT_EQ(ids, (std::vector<std::string>{"store-a", "store-b", "store-c"}));
    EXPECT_EQ(StoreRestore::inspect(destination_.path(), "store-a")->folder, a);
    EXPECT_EQ(StoreRestore::inspect(destination_.path(), "store-c")->folder,
              destination_.path() / "0-renamed");
    // An id that no manifest carries gives nullopt, even though other backups are present.
    EXPECT_EQ(StoreRestore::inspect(destination_.path(), "store-z"), std::nullopt);
}

TEST_F(StoreRestoreTest, lay_refuses_a_target_in_use_or_an_unknown_snapshot_before_copying) {
    const fs::path folder =
        fakeBackup(destination_.path(), "store-a",
                   {"vault-2025-03-01-0930.sqlite", "vault-2025-03-05-1407.sqlite"});
    const auto found = StoreRestore::inspect(folder);
    ASSERT_TRUE(found);
    testing::TemporaryFolder target;

    // A hidden file is enough to make the target count as in use.
    std::ofstream(target.path() / ".hidden") << "x";
    EXPECT_EQ(failureOf([&] { StoreRestore::lay(*found, std::nullopt, target.path()); }),
              StoreRestore::Failure(StoreRestore::Failure::Case::targetNotEmpty));
    // Cleared so that the same folder can serve as an acceptable target further down.
    fs::remove(target.path() / ".hidden");

    EXPECT_EQ(failureOf([&] {
                  StoreRestore::lay(*found, "vault-2025-03-09-0000.sqlite", target.path() / "new");
              }),
              StoreRestore::Failure(StoreRestore::Failure::Case::notABackup));
    // The snapshot name is checked before anything is created, so a refused call leaves no new
    // folder behind.
    EXPECT_FALSE(fs::exists(target.path() / "new"));

    // A folder holding only the file manager's .DS_Store counts as empty.
    std::ofstream(folder / "vault-2025-03-01-0930.sqlite", std::ios::trunc) << "older";
    std::ofstream(target.path() / ".DS_Store") << "x";
    // The older snapshot was given its own text above, so the next check can tell which one was
    // laid. Whatever its dated name, it becomes vault.sqlite in the target.
    StoreRestore::lay(*found, "vault-2025-03-01-0930.sqlite", target.path());
    EXPECT_EQ(onDisk(target.path() / "vault.sqlite"), bytesOf("older"));
    EXPECT_EQ(StoreRestore::Failure(StoreRestore::Failure::Case::notABackup).description(),
              "That folder isn't a Rizozazez Zudur backup: it has no manifest.json and database "
              "snapshot.");
}

TEST_F(StoreRestoreTest, snapshot_names_give_their_dates) {
    // The stamp ends at the minute, so this round trip holds because the fixture's time has no
    // seconds.
    EXPECT_EQ(StoreRestore::snapshotDate("vault-" + BackupCopy::backupStamp(now()) + ".sqlite"),
              now());
    // Each name breaks one rule: no stamp at all, no time of day, a 30 February, a wrong
    // extension, and a wrong prefix.
    for (const char* name :
         {"vault.sqlite", "vault-2025-03-01.sqlite", "vault-2025-02-30-0930.sqlite",
          "vault-2025-03-01-0930.db", "other-2025-03-01-0930.sqlite"}) {
        EXPECT_EQ(StoreRestore::snapshotDate(name), std::nullopt) << name;
    }
}

} // namespace store_restore_test
} // namespace rz
