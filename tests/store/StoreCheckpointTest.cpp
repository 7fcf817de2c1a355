/*
 * Commits to a store on disk so that its write-ahead log has content, then compares the two forms
 * of checkpoint() by the log file's length and reads the row back.
 */
#include "store/StoreCheckpoint.h"

#include "TestingKeyring.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace rz {
namespace store_checkpoint_test {

namespace fs = std::filesystem;

TEST(StoreCheckpointTest, the_truncating_form_empties_the_log_and_the_data_stays) {
    testing::TemporaryFolder folder;
    const auto store =
        Store::open(folder.path(), testing::testingKeyring(),
                    {"aaaaaaaaaaaaaaaaaaaaaaaa", std::make_shared<MemoryPreferences>()},
                    Instant(std::chrono::seconds(1740821400)));
    store->writer().write([](Connection& connection) {
        connection.execute("CREATE TABLE scratch (value TEXT)");
        connection.execute("INSERT INTO scratch VALUES ('kept')");
    });
    const fs::path log = folder.path() / "vault.sqlite-wal";
    // Were the log empty already, the zero expected below would prove nothing. The store stays
    // open throughout, since closing it could clear the log as well.
    ASSERT_GT(fs::file_size(log), 0u);
    checkpoint(*store, false);
    EXPECT_GT(fs::file_size(log), 0u) << "the passive form leaves the log's length";
    checkpoint(*store, true);
    EXPECT_EQ(fs::file_size(log), 0u);
    EXPECT_EQ(store->writer().read([](Connection& connection) {
        return connection.fetchValue<std::string>("SELECT value FROM scratch");
    }),
              "kept");
    // A store in memory has no log file to empty; the call must simply do nothing harmful.
    EXPECT_NO_THROW(checkpoint(*Store::inMemory(), true));
}

} // namespace store_checkpoint_test
} // namespace rz
