/*
 * Checks that StoreMove::copy makes a complete, openable copy of a store in a new place, or fails
 * without harming the source. makeStore builds a store with one business and one original; the
 * tests then copy it and compare both folders through digests, or open the result again. The
 * callback given to copy runs as files are copied, and tests use it to damage the target or to
 * stop a child process halfway. Targets in cloud folders are recognised from the path and the
 * mount table alone.
 */
#include "store/StoreMove.h"

#include "ChildProcess.h"
#include "TestingKeyring.h"
#include "store/Business.h"
#include "store/Hashing.h"
#include "store/StoreLock.h"
#include "store/StoreTestValues.h"
#include "support/TemporaryFolder.h"

#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <thread>

namespace rz {
namespace store_move_test {

namespace fs = std::filesystem;

using store_test::computer;
using store_test::now;

void writeText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Every regular file below a folder with its digest; the database's
// shared-memory index left out (SQLite rewrites it as it reads).
std::map<std::string, std::string> digests(const fs::path& folder) {
    // Keyed by the path relative to the folder, so the maps of two folders can be compared
    // directly and a difference shows the file concerned.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string relative = entry.path().lexically_relative(folder).generic_string();
        // symlink_status looks at the entry itself. A link to a regular file is therefore left out
        // instead of being counted as a copy of its target.
        if (entry.symlink_status().type() == fs::file_type::regular &&
            relative != "vault.sqlite-shm") {
            files[relative] = Hashing::sha256Hex(entry.path());
        }
    }
    return files;
}

std::shared_ptr<Store> makeStore(const fs::path& folder) {
    // Business::create makes the store in the folder together with its first business. The second
    // result is not needed by these tests.
    auto [store, recovery] = Business::create(
        folder, {"Atelier Nord", std::nullopt, "FR", Currency::eur(), false, std::nullopt, 1, "en"},
        testing::testingKeyring(), computer(), now());
    const std::string bytes = "%PDF-1.7 receipt";
    store->saveOriginal(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "pdf", 2025,
        "0195a1b2-0000-7000-8000-000000000001");
    return store;
}

// Returns the StoreMove::Failure that the body throws; other exceptions pass through. If nothing
// is thrown the test is already marked as failed, and the value returned only fills the place, so
// a caller expecting cloudFolder cannot pass by accident.
template <class Body>
StoreMove::Failure failureOf(Body&& body) {
    try {
        body();
    } catch (const StoreMove::Failure& failure) {
        return failure;
    }
    ADD_FAILURE() << "nothing thrown";
    return StoreMove::Failure::cloudFolder();
}

TEST(StoreMoveTest, sync_folders_and_cloud_mounts_are_cloud_synced) {
    // Lines in the form of Linux's mountinfo: the fifth field is the mount point and the type
    // follows the dash. Given as text, they make the result independent of the machine, and the
    // paths need not exist.
    const std::string mountInfo =
        "22 1 254:1 / / rw - ext4 /dev/mapper/root rw\n"
        "40 22 0:51 / /home/u/remote rw,nosuid - fuse.rclone gdrive: rw\n"
        "41 22 0:52 / /run/user/1000/gvfs rw,nosuid - fuse.gvfsd-fuse gvfsd-fuse rw\n";
    // Names count as whole path parts and by exact case: "Dropboxes" and "dropbox" do not match.
    // Dots are resolved first, so "Dropbox/../Documents" is not synced. Anything below the rclone
    // mount is, but "remote-not" merely starts with the same letters. Under gvfs the next folder
    // decides: Google Drive, OneDrive and davs count, an smb share does not.
    const struct {
        const char* path;
        bool synced;
    } cases[] = {
        {"/home/u/Dropbox", true},
        {"/home/u/Dropbox/", true},
        {"/home/u/Dropbox/Books/Store", true},
        {"/home/u/Dropboxes/Store", false},
        {"/home/u/dropbox/Store", false},
        {"/home/u/OneDrive - Firm/Store", true},
        {"/home/u/Nextcloud/Store", true},
        {"/home/u/Nextcloud", true},
        {"/home/u/ownCloud/Store", true},
        {"/home/u/Google Drive/Store", true},
        {"/home/u/Dropbox/../Documents/Store", false},
        {"/home/u/Documents/./x/../Dropbox/Store", true},
        {"/home/u/remote/Store", true},
        {"/home/u/remote-not/Store", false},
        {"/run/user/1000/gvfs/google-drive:host=example.com,user=u/Store", true},
        {"/run/user/1000/gvfs/onedrive:host=example.com/Store", true},
        {"/run/user/1000/gvfs/davs:host=cloud.example.com,ssl=true/Store", true},
        {"/run/user/1000/gvfs/smb-share:server=nas,share=books/Store", false},
        {"/home/u/Documents/Store", false},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.path);
        EXPECT_EQ(StoreMove::isCloudSynced(entry.path, mountInfo), entry.synced);
    }
}

TEST(StoreMoveTest, a_cloud_target_or_an_existing_one_is_refused_before_anything_is_made) {
    testing::TemporaryFolder folder;
    const auto store = makeStore(folder.path() / "store");
    const fs::path cloud = folder.path() / "Dropbox" / "Store";
    EXPECT_EQ(failureOf([&] { StoreMove::copy(*store, cloud); }).errorCase(),
              StoreMove::Failure::Case::cloudFolder);
    // Not even the parent folder may have been made, so the check has to come before any folder is
    // created.
    EXPECT_FALSE(fs::exists(cloud.parent_path()));

    const fs::path empty = folder.path() / "empty";
    fs::create_directory(empty);
    // An existing target is refused even when it is empty, and it stays empty.
    EXPECT_EQ(failureOf([&] { StoreMove::copy(*store, empty); }),
              StoreMove::Failure::exists(empty.string()));
    EXPECT_TRUE(fs::is_empty(empty));

    const fs::path dangling = folder.path() / "dangling";
    // fs::exists follows links and would report this one as absent. The refusal shows that the
    // link itself counts as something already there.
    fs::create_symlink(folder.path() / "nowhere", dangling);
    EXPECT_EQ(failureOf([&] { StoreMove::copy(*store, dangling); }).errorCase(),
              StoreMove::Failure::Case::exists);
}

TEST(StoreMoveTest, the_copy_holds_every_file_but_the_lock_and_opens_as_the_same_store) {
    testing::TemporaryFolder folder;
    const fs::path source = folder.path() / "store";
    auto store = makeStore(source);
    // Puts a real lock into the source, so that there is one for the copy to leave out.
    StoreLock::acquire(source, now(), false);
    writeText(source / ".DS_Store", "x");
    writeText(source / "originals" / "2025" / ".DS_Store", "x");
    writeText(source / "exports" / "lock.json", "kept: only the top-level lock is left out");
    // Neither the empty folder nor the link below is copied: folders appear in the target only
    // with files in them.
    fs::create_directories(source / "derived" / "empty");
    fs::create_symlink(source / "manifest.json", source / "exports" / "link");

    // The parent "moved" does not exist yet, so the copy has to make it as well.
    const fs::path target = folder.path() / "moved" / "Store";
    StoreMove::copy(*store, target);

    // The source is read after the copy, so the expected digests are those of its database files
    // as the copy left them.
    auto expected = digests(source);
    for (const char* left : {"lock.json", ".DS_Store", "originals/2025/.DS_Store"}) {
        // erase returns 1 only if the entry was there, which proves that each file left out of the
        // copy was present in the source.
        EXPECT_EQ(expected.erase(left), 1u) << left;
    }
    EXPECT_EQ(digests(target), expected);
    EXPECT_TRUE(expected.count("exports/lock.json"));
    EXPECT_FALSE(fs::exists(target / "derived" / "empty"));
    // The status of the entry itself is asked, because a plain exists() would follow a copied link
    // and could miss it.
    EXPECT_FALSE(fs::exists(fs::symlink_status(target / "exports" / "link")));
    EXPECT_TRUE(fs::exists(source / "lock.json")) << "the source is left as it was";

    store.reset();
    const auto moved = Store::open(target, testing::testingKeyring(), computer(), now());
    const auto businesses = Business::all(*moved);
    ASSERT_EQ(businesses.size(), 1u);
    EXPECT_EQ(businesses.front().name, "Atelier Nord");
    EXPECT_TRUE(moved->fileExists("originals/2025/0195a1b2-0000-7000-8000-000000000001.pdf"));
}

TEST(StoreMoveTest, a_reader_that_keeps_the_log_from_being_emptied_does_not_spoil_the_copy) {
    testing::TemporaryFolder folder;
    auto store = makeStore(folder.path() / "store");
    store->writer().write([](Connection& connection) {
        connection.execute("CREATE TABLE scratch (value TEXT)");
        connection.execute("INSERT INTO scratch VALUES ('in the log')");
    });
    std::promise<void> reading;
    std::promise<void> copied;
    std::thread reader([&] {
        store->writer().read([&](Connection& connection) {
            // The reader stays inside its read call until `copied` is set, so the whole copy takes
            // place while that read is open.
            connection.execute("SELECT count(*) FROM scratch");
            reading.set_value();
            copied.get_future().wait();
        });
    });
    // Without this wait the copy might finish before the reader has started, and the test would
    // prove nothing.
    reading.get_future().wait();
    const fs::path target = folder.path() / "moved";
    // An exception leaving the test here would destroy a thread still waiting to be joined, which
    // ends the program. Caught by the macro, it lets the lines below release the reader.
    EXPECT_NO_THROW(StoreMove::copy(*store, target));
    // Must come before join(): the reader waits for this signal, and the two would otherwise wait
    // for each other.
    copied.set_value();
    reader.join();
    EXPECT_GT(fs::file_size(target / "vault.sqlite-wal"), 0u) << "the reader kept the log";

    store.reset();
    const auto moved = Store::open(target, testing::testingKeyring(), computer(), now());
    // The row comes back only if the log was copied along with the database and fits it.
    EXPECT_EQ(moved->writer().read([](Connection& connection) {
        return connection.fetchValue<std::string>("SELECT value FROM scratch");
    }),
              "in the log");
}

TEST(StoreMoveTest, a_copy_that_differs_from_its_source_fails_and_the_partial_target_stays) {
    testing::TemporaryFolder folder;
    const auto store = makeStore(folder.path() / "store");
    const fs::path target = folder.path() / "moved";
    const auto failure = failureOf([&] {
        // The path passed in is relative to the store. The change made here is noticed, so the
        // callback for a file comes before that file is compared with its source.
        StoreMove::copy(*store, target, [&](std::string_view relative) {
            if (relative == "manifest.json") {
                fs::permissions(target / relative, fs::perms::owner_write, fs::perm_options::add);
                // One added space leaves the JSON as readable as before, so only a comparison of
                // the bytes can find it.
                std::ofstream(target / relative, std::ios::app) << " ";
            }
        });
    });
    EXPECT_EQ(failure, StoreMove::Failure::mismatch("manifest.json"));
    EXPECT_TRUE(fs::exists(target / "manifest.json"));
}

TEST(StoreMoveTest, a_copied_database_that_does_not_open_is_never_a_success) {
    testing::TemporaryFolder folder;
    const auto store = makeStore(folder.path() / "store");
    const fs::path target = folder.path() / "moved";
    bool damaged = false;
    const auto failure = failureOf([&] {
        StoreMove::copy(*store, target, [&](std::string_view relative) {
            // The database comes first and is compared by now: damage it.
            if (!damaged && relative.rfind("vault.sqlite", 0) != 0) {
                damaged = true;
                std::fstream file(target / "vault.sqlite",
                                  std::ios::in | std::ios::out | std::ios::binary);
                // Opened for reading and writing, the file is not cut: bytes 200 to 263 are
                // overwritten and its length stays. As the comparison is already over, only
                // opening the copy can reveal the damage.
                file.seekp(200);
                file << std::string(64, '\x5a');
            }
        });
    });
    // Without this check, a callback that was not reached at the right moment would look like a
    // fault in the copying.
    EXPECT_TRUE(damaged);
    EXPECT_EQ(failure, StoreMove::Failure::unreadableCopy());
}

TEST(StoreMoveTest, a_store_in_memory_copies_nothing) {
    testing::TemporaryFolder folder;
    const auto store = Store::inMemory();
    // A store in memory has no folder to copy. The call returns without an error and does not make
    // the target.
    StoreMove::copy(*store, folder.path() / "moved");
    EXPECT_FALSE(fs::exists(folder.path() / "moved"));
}

TEST(StoreMoveTest, a_move_killed_halfway_leaves_the_source_whole) {
    testing::TemporaryFolder folder;
    const fs::path source = folder.path() / "store";
    // Twelve extra files make sure that the copy is still under way when the callback comes for
    // the fifth time.
    for (int i = 0; i < 12; ++i) {
        writeText(source / "exports" / ("report-" + std::to_string(i) + ".csv"), "a,b\n");
    }
    // Closed at once, so that the child is the only one to have the source open, and the digests
    // are taken from a store at rest.
    makeStore(source).reset();
    auto before = digests(source);
    const fs::path target = folder.path() / "moved";
    testing::ChildProcess child([&](testing::ChildProcess& self) {
        const auto store = Store::open(source, testing::testingKeyring(), computer(), now());
        int copied = 0;
        StoreMove::copy(*store, target, [&](std::string_view) {
            // The child stops inside the callback, in the middle of the copy, and the parent kills
            // it there; no destructor or cleanup of the copy runs.
            if (++copied == 5) {
                self.tellParent();
                self.awaitParent(); // killed here
            }
        });
        return 0;
    });
    ASSERT_TRUE(child.awaitChild());
    EXPECT_EQ(child.kill(), -SIGKILL);
    // The partial target is still there, which shows that the kill came during the copy and not
    // before it.
    EXPECT_TRUE(fs::exists(target));

    auto after = digests(source);
    // The child's opening rewrote the manifest and its checkpoint folded the
    // log: the database is compared by what it holds, below.
    for (auto* files : {&after, &before}) {
        for (const char* name : {"manifest.json", "vault.sqlite", "vault.sqlite-wal"}) {
            files->erase(name);
        }
    }
    EXPECT_EQ(after, before);
    // The source must open again after the kill. The business, the original and SQLite's own
    // integrity check stand in for the three files taken out of the comparison.
    const auto store = Store::open(source, testing::testingKeyring(), computer(), now());
    ASSERT_EQ(Business::all(*store).size(), 1u);
    EXPECT_TRUE(store->fileExists("originals/2025/0195a1b2-0000-7000-8000-000000000001.pdf"));
    EXPECT_EQ(store->writer().read([](Connection& connection) {
        return connection.fetchValue<std::string>("PRAGMA integrity_check");
    }),
              "ok");
}

} // namespace store_move_test
} // namespace rz
