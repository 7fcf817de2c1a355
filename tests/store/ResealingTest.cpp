/*
 * Covers moving a store to a new key: listing and replacing its sealed files, rekeying the
 * database, and recovering when a rotation stopped halfway. The small tests check the building
 * blocks, namely the listing, the swap and the key comparison. The larger ones open real stores
 * and inspect the bytes on disk, because a successful read does not tell which key a file is
 * under. The vault key in memory is shared state guarded by the lock in keys(), and it must match
 * the database file before and after a rekeying, whether that succeeds or fails.
 */
#include "TestingKeyring.h"
#include "records/DatabaseError.h"
#include "store/Store.h"
#include "store/StoreTestValues.h"
#include "store/crypto/Rekey.h"
#include "support/TemporaryFolder.h"

#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace rz {
namespace resealing_test {

using store_test::computer;
using store_test::now;
using store_test::onDisk;

TEST(ResealingTest, listing_deletes_leftover_rekey_files_and_skips_links_and_ds_store) {
    testing::TemporaryFolder folder;
    for (std::string_view name : Store::sealedFolders) {
        std::filesystem::create_directories(folder.path() / name);
    }
    std::filesystem::create_directories(folder.path() / "originals/2025");
    std::filesystem::create_directories(folder.path() / "rates");
    // Both forms of leftover are present, with and without a leading dot, next to files that must
    // stay. The one under rates is an ordinary file that the listing is expected to leave out.
    for (const char* file : {"originals/2025/b.pdf", "originals/2025/.b.pdf.rekey",
                             "derived/x.rekey", "derived/.DS_Store", "trash/a", "rates/r.json"}) {
        std::ofstream(folder.path() / file) << "x";
    }
    // The link points at a file that is itself listed, so following it would report the same
    // content twice.
    std::filesystem::create_symlink(folder.path() / "trash/a", folder.path() / "presets/link");
    // Paths are relative to the store folder, and comparing vectors makes their order part of the
    // check.
    EXPECT_EQ(Store::sealedFiles(folder.path()),
              (std::vector<std::string>{"originals/2025/b.pdf", "trash/a"}));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "originals/2025/.b.pdf.rekey"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "derived/x.rekey"));
}

TEST(ResealingTest, swap_replaces_a_file_whole_read_only_and_leaves_a_vanished_one_alone) {
    testing::TemporaryFolder folder;
    const auto file = folder.path() / "f";
    std::ofstream(file) << "old";
    const std::vector<std::uint8_t> fresh{'n', 'e', 'w'};
    EXPECT_TRUE(Store::swapIn(fresh, file));
    EXPECT_EQ(onDisk(file), fresh);
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    // The mask drops the file type bits and keeps the permissions: 0444 lets everyone read and no
    // one write.
    EXPECT_EQ(status.st_mode & 0777, 0444u);
    // No working file may stay behind under the name that the listing test treats as a leftover.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / ".f.rekey"));
    // A file deleted in the meantime must not come back through the swap, so the call returns
    // false and creates nothing.
    EXPECT_FALSE(Store::swapIn(fresh, folder.path() / "gone"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "gone"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / ".gone.rekey"));
}

TEST(ResealingTest, keys_are_the_same_only_when_every_byte_is) {
    const SymmetricKey key = SymmetricKey::generate();
    auto bytes = key.bytes();
    std::array<std::uint8_t, 32> changed{};
    std::copy(bytes.begin(), bytes.end(), changed.begin());
    // Flips one bit in the last byte, so a comparison that stopped early would wrongly call the
    // keys equal.
    changed[31] ^= 1;
    // Comparing with a copy rules out an answer based on object identity.
    EXPECT_TRUE(Store::same(key, SymmetricKey(key)));
    EXPECT_FALSE(Store::same(key, SymmetricKey(changed)));
}

TEST(ResealingTest, a_store_still_under_a_retired_key_is_rekeyed_and_its_files_resealed) {
    testing::TemporaryFolder folder;
    const auto& keyring = testing::testingKeyring();
    const std::vector<std::uint8_t> content{'p', 'l', 'a', 'i', 'n'};
    // A first value that is replaced as soon as the store is open; the variable lives outside the
    // block because later checks need the key.
    SymmetricKey oldKey = SymmetricKey::generate();
    {
        // The block ends this store's life before the folder is opened again, so the second
        // opening starts from what is on disk.
        const auto store = Store::open(folder.path(), keyring, computer(), now());
        oldKey = store->keys().keys->current;
        store->writeFile(content, "originals/2025/a.pdf");
        store->writeFile(content, "derived/a/rendered.pdf");
        // A rotation committed in the manifest while the database and the
        // files stayed under the old key, as after a crash.
        StoreManifest::update(folder.path() / "manifest.json", [&](StoreManifest& manifest) {
            const EncryptionManifest::Keys keys{oldKey, std::nullopt};
            // Beginning the rotation yields both the changed encryption record and the next key.
            // Committing needs the old and the next key together, and no step here touches the
            // vault or the two files.
            auto [begun, next] = manifest.encryption->beginningRotation(
                keys, *store->createdRecoveryKey(), keyring, now());
            manifest.encryption = begun.committingRotation({oldKey, next});
        });
    }
    // This opening has to notice that the database is still under the old key, rekey it, and
    // reseal the files.
    const auto store = Store::open(folder.path(), keyring, computer(), now());
    const SymmetricKey current = store->keys().keys->current;
    EXPECT_FALSE(Store::same(current, oldKey));
    // The old key stays available after the recovery, which the backup check below depends on.
    ASSERT_EQ(store->retiredKeys().size(), 1u);
    EXPECT_TRUE(Store::same(store->retiredKeys().front(), oldKey));
    for (const char* path : {"originals/2025/a.pdf", "derived/a/rendered.pdf"}) {
        // Tests the raw bytes against the current key; readFile then shows that the content
        // survived the resealing.
        EXPECT_TRUE(FileCipher::firstChunkOpens(onDisk(folder.path() / path), current)) << path;
        EXPECT_EQ(store->readFile(path), content);
    }
    // Zero means that opening had already resealed both files and left nothing to do.
    EXPECT_EQ(store->resealFilesUnderRetiredKeys(), 0);

    const auto underRetired = FileCipher(oldKey).seal(content);
    // Returns the plain content together with bytes sealed under the current key, so a backup from
    // before the rotation can be taken in.
    const auto [plain, sealed] = store->adoptingBackupFile(underRetired);
    EXPECT_EQ(plain, content);
    EXPECT_TRUE(FileCipher::firstChunkOpens(sealed, current));
    // A file already under the current key comes back byte for byte, without being sealed again.
    const auto [samePlain, same] = store->adoptingBackupFile(sealed);
    EXPECT_EQ(same, sealed);
    // Unsealed content is refused, as is content sealed under a key the store has not held.
    EXPECT_THROW(store->adoptingBackupFile(content), FileCipher::Failure);
    EXPECT_THROW(store->adoptingBackupFile(FileCipher(SymmetricKey::generate()).seal(content)),
                 FileCipher::Failure);
    // A file under no key the store holds is left as it is and not counted.
    const auto foreign = FileCipher(SymmetricKey::generate()).seal(content);
    {
        std::ofstream(folder.path() / "trash/foreign", std::ios::binary)
            .write(reinterpret_cast<const char*>(foreign.data()),
                   static_cast<std::streamsize>(foreign.size()));
    }
    // The old key is offered explicitly and does not open the file either, so the count stays at
    // zero and the bytes stay the same.
    EXPECT_EQ(store->resealFiles({oldKey}), 0);
    EXPECT_EQ(onDisk(folder.path() / "trash/foreign"), foreign);
    {
        // The vault key may be read only while this lock is held; the inner block releases it
        // straight after the check.
        std::lock_guard lock(store->keys().lock);
        EXPECT_TRUE(Store::same(*store->keys().vaultKey, current));
    }
}

// Copies the key out under the lock, so callers can compare it without holding the lock during
// their next store call.
SymmetricKey vaultKeyOf(Store& store) {
    const std::lock_guard lock(store.keys().lock);
    return *store.keys().vaultKey;
}

// A missing result becomes -1, which is below any real count, so the reader threads below count it
// as a failure.
std::int64_t rowCount(Connection& connection) {
    return connection.fetchValue<std::int64_t>("SELECT count(*) FROM setting").value_or(-1);
}

TEST(ResealingTest,
     rekeying_the_vault_holds_readers_and_writers_off_and_they_go_on_under_the_new_key) {
    testing::TemporaryFolder folder;
    const auto store = Store::open(folder.path(), testing::testingKeyring(), computer(), now());
    const SymmetricKey original = vaultKeyOf(*store);
    // Rows are added and not removed during this test, so a reader that sees fewer than this has
    // met a broken state.
    const std::int64_t startRows = store->writer().read(rowCount);
    std::atomic<bool> running{true};
    std::atomic<int> failures{0};
    std::atomic<int> written{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i) {
        threads.emplace_back([&] {
            while (running) {
                // An exception leaving a thread function would end the whole process, so it is
                // counted here and checked after the join.
                try {
                    if (store->writer().read(rowCount) < startRows) {
                        ++failures;
                    }
                } catch (const std::exception&) {
                    ++failures;
                }
            }
        });
    }
    // There is a single writer, so the counter gives each row its own name. It goes up only after
    // the write has returned, which makes it the number of rows stored.
    threads.emplace_back([&] {
        while (running) {
            try {
                store->writer().write([&](Connection& connection) {
                    Store::setSetting("test.row" + std::to_string(written.load()), "1",
                                      std::nullopt, now(), connection);
                });
                ++written;
            } catch (const std::exception&) {
                ++failures;
            }
        }
    });
    const SymmetricKey other = SymmetricKey::generate();
    // Each round goes to the other key and back, six rekeyings in all. The checks in this loop are
    // EXPECT, not ASSERT: returning early with threads still joinable would terminate the program.
    for (int round = 0; round < 3; ++round) {
        store->rekeyVault(other);
        EXPECT_TRUE(Store::same(vaultKeyOf(*store), other));
        // Looks at the database file itself, so that a key changed only in memory would not pass.
        EXPECT_TRUE(opensUnderKey(folder.path() / "vault.sqlite", Store::rawVaultKey(other)));
        EXPECT_FALSE(opensUnderKey(folder.path() / "vault.sqlite", Store::rawVaultKey(original)));
        store->rekeyVault(original);
    }
    // The threads loop until this is cleared, so joining them first would wait forever.
    running = false;
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures, 0);
    // Without at least one write, the row count below would prove nothing about writing during a
    // rekeying.
    EXPECT_GT(written, 0);
    // A write lost or applied to an abandoned copy of the database would make these numbers
    // differ.
    EXPECT_EQ(store->writer().read(rowCount), startRows + written);
    EXPECT_TRUE(Store::same(vaultKeyOf(*store), original));
}

TEST(ResealingTest, a_failed_rekeying_keeps_the_old_key_and_the_store_working) {
    testing::TemporaryFolder folder;
    const auto store = Store::open(folder.path(), testing::testingKeyring(), computer(), now());
    const SymmetricKey original = vaultKeyOf(*store);
    // The copy cannot be written where a folder stands.
    std::filesystem::create_directories(folder.path() / "vault.sqlite.rekey/in-the-way");
    // The folder in the way is not empty, so a plain remove cannot clear it and the failure is
    // certain to happen.
    EXPECT_THROW(store->rekeyVault(SymmetricKey::generate()), DatabaseError);
    EXPECT_TRUE(Store::same(vaultKeyOf(*store), original));
    // Writing and reading back shows that the connection still works under the old key, beyond the
    // key in memory being unchanged.
    store->writer().write([](Connection& connection) {
        Store::setSetting("test.after", "1", std::nullopt, now(), connection);
    });
    EXPECT_EQ(store->writer().read([](Connection& connection) {
        return Store::setting("test.after", std::nullopt, connection);
    }),
              "1");
    // With the obstacle gone, the same store must rekey normally, so the failed attempt may leave
    // nothing behind that blocks another.
    std::filesystem::remove_all(folder.path() / "vault.sqlite.rekey");
    const SymmetricKey other = SymmetricKey::generate();
    store->rekeyVault(other);
    EXPECT_TRUE(Store::same(vaultKeyOf(*store), other));
}

} // namespace resealing_test
} // namespace rz
