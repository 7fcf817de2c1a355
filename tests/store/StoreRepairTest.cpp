/*
 * Tests StoreCheck, which finds lost, damaged and stray files in a store and puts them right: run
 * lists the problems, repair deals with one at a time and returns whether it did, and markMissing
 * notes a loss on the document. Most tests fill a store, copy it with BackupCopy, then change
 * files or rows directly and compare the bytes on disk after the repair. A backup lies in a
 * subfolder of the destination named by the store's identifier, so repair is given the parent
 * folder.
 */
#include "StoreCareFixture.h"
#include "store/StoreCheck.h"

#include <nlohmann/json.hpp>
#include <sys/stat.h>

namespace rz {
namespace store_repair_test {

namespace fs = std::filesystem;
using Kind = StoreCheck::Problem::Kind;

class StoreRepairTest : public testing::StoreCareTest {
protected:
    // Keeps the permission bits only; st_mode also holds the file type, which would spoil a
    // comparison with 0444.
    static unsigned modeOf(const fs::path& file) {
        struct stat status {};
        EXPECT_EQ(::stat(file.c_str(), &status), 0);
        return status.st_mode & 0777;
    }
};

TEST_F(StoreRepairTest, check_finds_lost_and_damaged_originals_and_repair_brings_them_back) {
    const auto store = openStore(storeFolder_.path());
    addBusiness(*store);
    const auto lost = addDocument(*store, "lost", "an original that will be deleted");
    const auto damaged = addDocument(*store, "damaged", "an original that will be damaged");
    const auto intact = addDocument(*store, "intact", "an original left alone");
    // These are the bytes as they lie on disk, not the document's content, so the comparison at
    // the end shows that the very same files came back.
    const auto lostBytes = onDisk(storeFolder_.path() / lost.path);
    const auto damagedBytes = onDisk(storeFolder_.path() / damaged.path);
    BackupCopy(*store, environment()).run(destination_.path(), false, now());

    fs::remove(storeFolder_.path() / lost.path);
    flipByte(storeFolder_.path() / damaged.path);
    // Sets the read-only mode of an original, so the damage lies in the bytes alone.
    fs::permissions(storeFolder_.path() / damaged.path, fs::perms(0444));
    // A backup before the check keeps the good copy of the damaged file.
    const auto between = BackupCopy(*store, environment())
                             .run(destination_.path(), false, now() + std::chrono::hours(1));
    // Had the damaged file been copied, it would have replaced the only good copy, and the repair
    // below would have nothing to restore from.
    EXPECT_EQ(between.filesCopied, 0);

    StoreCheck check(*store);
    const auto before = check.run(now());
    // Must stop the test if it fails, as the next lines index the list. The missing file is
    // expected before the unreadable one.
    ASSERT_EQ(before.problems.size(), 2u);
    EXPECT_EQ(before.problems[0].kind, Kind::missing);
    EXPECT_EQ(before.problems[1].kind, Kind::unreadable);
    for (const auto& problem : before.problems) {
        EXPECT_TRUE(check.repair(problem, destination_.path())) << problem.path;
    }

    EXPECT_EQ(onDisk(storeFolder_.path() / lost.path), lostBytes);
    EXPECT_EQ(onDisk(storeFolder_.path() / damaged.path), damagedBytes);
    EXPECT_EQ(modeOf(storeFolder_.path() / lost.path), 0444u);
    EXPECT_EQ(modeOf(storeFolder_.path() / damaged.path), 0444u);
    EXPECT_TRUE(check.run(now()).isClean());
    (void)intact;
}

TEST_F(StoreRepairTest, repair_declines_what_the_backup_cannot_give_back) {
    const auto store = openStore(storeFolder_.path());
    addBusiness(*store);
    const auto a = addDocument(*store, "a", "content a");
    BackupCopy(*store, environment()).run(destination_.path(), false, now());
    fs::remove(storeFolder_.path() / a.path);
    StoreCheck check(*store);

    // The recorded digest no longer matches the backup's copy.
    store->writer().write([](Connection& c) {
        // 64 characters is the length of a SHA-256 in hexadecimal, so the digest is well formed
        // and simply does not match.
        c.execute("UPDATE document SET original_sha256 = ? WHERE id = 'a'", {std::string(64, 'f')});
    });
    EXPECT_FALSE(check.repair({Kind::missing, a.path, "a", ""}, destination_.path()));
    // The copy that failed the digest test must not be left in the store.
    EXPECT_FALSE(fs::exists(storeFolder_.path() / a.path));

    // Nothing at the path in the backup: a gap's period prefix, a file never backed up.
    EXPECT_FALSE(check.repair({Kind::gap, "2025-03", std::nullopt, ""}, destination_.path()));
    EXPECT_FALSE(check.repair({Kind::orphan, "originals/2025/none.pdf", std::nullopt, ""},
                              destination_.path()));
    // A path that climbs out of the folder is declined as well.
    EXPECT_FALSE(check.repair({Kind::orphan, "../outside", std::nullopt, ""}, destination_.path()));
    EXPECT_FALSE(check.repair({Kind::missing, a.path, "a", ""}, storeFolder_.path() / "nowhere"));

    const auto memory = Store::inMemory();
    // The backup does have this file, but a store in memory has to decline the repair.
    EXPECT_FALSE(StoreCheck(*memory).repair({Kind::missing, a.path, "a", ""}, destination_.path()));
}

TEST_F(StoreRepairTest, without_a_recorded_digest_the_copy_is_taken_as_it_is) {
    const auto store = openStore(storeFolder_.path());
    addBusiness(*store);
    const auto a = addDocument(*store, "a", "content a");
    const auto bytes = onDisk(storeFolder_.path() / a.path);
    BackupCopy(*store, environment()).run(destination_.path(), false, now());
    fs::remove(storeFolder_.path() / a.path);
    // With no digest recorded there is nothing to compare the copy with, and that must not count
    // as a mismatch.
    store->writer().write([](Connection& c) {
        c.execute("UPDATE document SET original_sha256 = NULL WHERE id = 'a'");
    });
    StoreCheck check(*store);
    EXPECT_TRUE(check.repair({Kind::missing, a.path, "a", ""}, destination_.path()));
    EXPECT_EQ(onDisk(storeFolder_.path() / a.path), bytes);
    // A problem without a document is restored without a digest test.
    fs::remove(storeFolder_.path() / a.path);
    EXPECT_TRUE(check.repair({Kind::bundle, a.path, std::nullopt, ""}, destination_.path()));
    EXPECT_EQ(onDisk(storeFolder_.path() / a.path), bytes);
}

TEST_F(StoreRepairTest, a_copy_under_a_retired_key_comes_back_under_the_current_one) {
    const auto& keyring = testing::testingKeyring();
    const std::string content = "sealed before the key changed";
    StoredOriginal a;
    std::vector<std::uint8_t> copyUnderOldKey;
    {
        const auto store = openStore(storeFolder_.path());
        addBusiness(*store);
        a = addDocument(*store, "a", content);
        const auto result =
            BackupCopy(*store, environment()).run(destination_.path(), false, now());
        copyUnderOldKey = onDisk(result.folder / a.path);
        // Changes the key in the manifest alone: the rotation is begun and committed without
        // sealing any file again, so the backup's copy stays under oldKey. This is done in the
        // first session because createdRecoveryKey is offered only by the open that created the
        // store.
        const SymmetricKey oldKey = store->keys().keys->current;
        StoreManifest::update(storeFolder_.path() / "manifest.json", [&](StoreManifest& manifest) {
            auto [begun, next] = manifest.encryption->beginningRotation(
                {oldKey, std::nullopt}, *store->createdRecoveryKey(), keyring, now());
            manifest.encryption = begun.committingRotation({oldKey, next});
        });
    }
    // Opened anew, so that the store takes its keys from the changed manifest.
    const auto store = openStore(storeFolder_.path());
    const SymmetricKey current = store->keys().keys->current;
    // Makes sure that the copy really is under the old key; otherwise the repair below would prove
    // nothing.
    ASSERT_FALSE(FileCipher::firstChunkOpens(copyUnderOldKey, current));
    fs::remove(storeFolder_.path() / a.path);

    // The copy cannot be stored as it is. Repair opens it with the retired key and seals it again
    // under the current one, so the content is the same but the bytes are not.
    EXPECT_TRUE(StoreCheck(*store).repair({Kind::missing, a.path, "a", ""}, destination_.path()));
    const auto restored = onDisk(storeFolder_.path() / a.path);
    EXPECT_TRUE(FileCipher::firstChunkOpens(restored, current));
    EXPECT_EQ(store->readFile(a.path), bytesOf(content));

    // A copy already under the current key is stored byte for byte.
    const auto backupFolder = destination_.path() / store->storeID();
    // Put into the backup by hand under a new name, with the bytes just sealed under the current
    // key.
    writeBytes(backupFolder / "originals/2025/b.pdf", restored);
    EXPECT_TRUE(StoreCheck(*store).repair({Kind::bundle, "originals/2025/b.pdf", std::nullopt, ""},
                                          destination_.path()));
    EXPECT_EQ(onDisk(storeFolder_.path() / "originals/2025/b.pdf"), restored);

    // A copy under no key the store holds is refused without a change.
    writeBytes(backupFolder / "originals/2025/c.pdf",
               FileCipher(SymmetricKey::generate()).seal(bytesOf(content)));
    // Here repair throws where it otherwise returns false, and it has to do so before anything is
    // put into the store.
    EXPECT_THROW(StoreCheck(*store).repair({Kind::bundle, "originals/2025/c.pdf", std::nullopt, ""},
                                           destination_.path()),
                 FileCipher::Failure);
    EXPECT_FALSE(fs::exists(storeFolder_.path() / "originals/2025/c.pdf"));
}

// What a refused write or a stopped intake left: gone once repaired, unless
// some row names it after all; nothing outside the store is touched.
TEST_F(StoreRepairTest, repair_removes_an_orphan_that_no_row_names) {
    const auto store = openStore(storeFolder_.path());
    addBusiness(*store);
    addDocument(*store, "kept", "kept");
    const auto deleted = addDocument(*store, "deleted", "deleted document");
    // The row stays and is only marked as deleted, so it still names its file.
    store->writer().write([](Connection& c) {
        c.execute("UPDATE document SET deleted_at = '2025-03-02T00:00:00Z' WHERE id = 'deleted'");
    });
    store->writeFile(bytesOf("cut sealed orig"), "originals/2025/cut.pdf");
    store->writeFile(bytesOf("{}"), "derived/never-recorded/text.json");

    StoreCheck check(*store);
    const auto report = check.run(now());
    std::vector<std::string> orphans;
    for (const auto& problem : report.problems) {
        if (problem.kind == Kind::orphan) {
            orphans.push_back(problem.path);
            // Repair returns true for the two files that no row names and false for the file of
            // the deleted document, although the check lists all three as orphans.
            EXPECT_EQ(check.repair(problem, destination_.path()), problem.path != deleted.path)
                << problem.path;
        }
    }
    // The order counts too: both originals come before the derived file.
    EXPECT_EQ(orphans, (std::vector<std::string>{"originals/2025/cut.pdf", deleted.path,
                                                 "derived/never-recorded/text.json"}));
    EXPECT_FALSE(fs::exists(storeFolder_.path() / "originals/2025/cut.pdf"));
    EXPECT_FALSE(fs::exists(storeFolder_.path() / "derived/never-recorded/text.json"));
    // A deleted document still names its file.
    EXPECT_TRUE(fs::exists(storeFolder_.path() / deleted.path));
    testing::TemporaryFolder outside;
    writeBytes(outside.path() / "x.pdf", bytesOf("not the store's"));
    // By its text the path stays inside the store, but the link leads out of it. Repair has to
    // notice this on the way to the file and throw, not remove what it finds there.
    fs::create_directory_symlink(outside.path(), storeFolder_.path() / "originals/2023");
    EXPECT_THROW(
        check.repair({Kind::orphan, "originals/2023/x.pdf", std::nullopt, ""}, destination_.path()),
        OriginalsError);
    EXPECT_TRUE(fs::exists(outside.path() / "x.pdf"));
    // The loop above has already removed this file, so there is nothing left to repair.
    EXPECT_FALSE(check.repair({Kind::orphan, "originals/2025/cut.pdf", std::nullopt, ""},
                              destination_.path()));
}

TEST_F(StoreRepairTest, marking_a_missing_original_adds_its_reason_once_and_keeps_the_others) {
    const auto store = openStore(storeFolder_.path());
    addBusiness(*store);
    addDocument(*store, "d", "document");
    // The result is compared as text, so this has the exact stored form: no spaces, and keys in
    // alphabetical order, which is how nlohmann::json writes objects by default.
    const std::string missing =
        R"({"code":"ORIGINAL_MISSING","text":"The original file is missing from the store. Add )"
        R"(it again if you have it; the values and ledger number stay."})";
    struct Case {
        const char* stored;
        std::string expected;
    };
    // A valid list keeps its reasons, with their keys sorted, and gets the new one at the end. The
    // last three are not lists of objects, so they are replaced as a whole: in [1, {"code":"X"}]
    // the number costs the object beside it too.
    const Case cases[] = {
        {"[]", "[" + missing + "]"},
        {R"([{"text":"Late","code":"LATE_DOCUMENT","page":2}])",
         R"([{"code":"LATE_DOCUMENT","page":2,"text":"Late"},)" + missing + "]"},
        {"not json", "[" + missing + "]"},
        {R"([1, {"code":"X"}])", "[" + missing + "]"},
        {R"({"code":"ORIGINAL_MISSING"})", "[" + missing + "]"},
    };
    StoreCheck check(*store);
    for (const Case& c : cases) {
        store->writer().write([&](Connection& connection) {
            connection.execute("UPDATE document SET review_reasons_json = ? WHERE id = 'd'",
                               {std::string(c.stored)});
        });
        // Called twice, so a reason added without looking for an earlier one would appear two
        // times.
        check.markMissing("d");
        check.markMissing("d");
        EXPECT_EQ(reviewReasons(*store, "d"), c.expected) << c.stored;
    }
    // An identifier that matches no row is passed over without an error.
    EXPECT_NO_THROW(check.markMissing("no such document"));
}

} // namespace store_repair_test
} // namespace rz
