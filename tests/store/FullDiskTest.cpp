/*
 * Saves receipts into a store on a small mounted disk until a write is refused, then fills what
 * room is left and uses the store again. The scenario runs inside the callable given to
 * onSmallDisk. An empty result means that no such disk could be mounted, and the test is skipped;
 * otherwise the result has to be zero.
 */
#include "StoreCareFixture.h"
#include "store/StoreCheck.h"
#include "support/SmallDisk.h"

namespace rz {
namespace full_disk_test {

namespace fs = std::filesystem;

class FullDiskTest : public testing::StoreCareTest {};

// Receipts come in until the disk refuses one: the refused original leaves
// nothing behind, and the store opens again on the disk once it is full to
// the last byte, for reading, checking and backing up.
TEST_F(FullDiskTest, a_store_on_a_full_disk_opens_for_reading_checking_and_backing_up) {
    const fs::path folder = storeFolder_.path() / "store";
    const auto ran = testing::onSmallDisk(storeFolder_.path(), 40, [&] {
        std::vector<StoredOriginal> stored;
        {
            // This store lives only to the end of the inner scope, so the openStore after fillUp
            // is a new open on a full disk.
            const auto store = openStore(folder);
            addBusiness(*store);
            // The loop has no bound of its own: it ends when either the file or its database row
            // is refused.
            for (int n = 0;; ++n) {
                const std::string id = "receipt-" + std::to_string(n);
                const std::string content(400 * 1024, static_cast<char>('a' + n % 26));
                StoredOriginal original;
                try {
                    original = store->saveOriginal(bytesOf(content), "pdf", 2025, id);
                } catch (const fs::filesystem_error& refused) {
                    EXPECT_EQ(refused.code(), std::errc::no_space_on_device);
                    EXPECT_FALSE(fs::exists(folder / ("originals/2025/" + id + ".pdf")));
                    break;
                }
                // The file is saved before its row, so the disk can also run out here, with the
                // original already written.
                try {
                    store->writer().write([&](Connection& c) {
                        c.execute("INSERT INTO document (id, entity_id, kind, origin_kind, "
                                  "received_at, original_path, original_sha256, original_bytes, "
                                  "created_at, updated_at) VALUES (?, 'e1', 'invoice', 'manual', "
                                  "'2025-03-01T09:30:00Z', ?, ?, ?, '2025-03-01T09:30:00Z', "
                                  "'2025-03-01T09:30:00Z')",
                                  {id, original.path, original.sha256, original.bytes});
                    });
                } catch (const DatabaseError&) {
                    // As the intake does with a document it could not record.
                    fs::remove(folder / original.path);
                    // Leaving before the push_back keeps in `stored` just the originals that have
                    // both a file and a row, which the counts below rely on.
                    break;
                }
                stored.push_back(original);
            }
        }
        ASSERT_GT(stored.size(), 10u);
        testing::fillUp(storeFolder_.path() / "filler");

        const auto store = openStore(folder);
        for (const auto& original : stored) {
            EXPECT_EQ(store->sha256(original.path), original.sha256);
        }
        const auto report = StoreCheck(*store).run(now());
        EXPECT_EQ(report.database, "OK");
        EXPECT_EQ(report.originalsOK, static_cast<std::int64_t>(stored.size()));
        EXPECT_TRUE(report.problems.empty());
        const auto backup =
            BackupCopy(*store, environment()).run(destination_.path(), false, now());
        EXPECT_EQ(backup.filesCopied, static_cast<std::int64_t>(stored.size()));
    });
    if (!ran) {
        GTEST_SKIP() << "neither root nor a user namespace may mount a small disk here";
    }
    EXPECT_EQ(*ran, 0);
}

} // namespace full_disk_test
} // namespace rz
