/*
 * Runs a Store on real temporary folders and compares what lands on disk with what its read calls
 * give back. Tests usually save through saveOriginal or writeFile, look at the raw bytes with
 * onDisk, and read again through readFile, readFileInto or sha256. An encrypted store comes from
 * Store::open on an empty folder, a plain one from plainStore. The type of the error tells what
 * refused: OriginalsError for paths and names, FileCipher::Failure for content, filesystem_error
 * for the system.
 */
#include "ChildProcess.h"
#include "TestingKeyring.h"
#include "store/Hashing.h"
#include "store/Store.h"
#include "store/StoreTestValues.h"
#include "support/TemporaryFolder.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace rz {
namespace store_files_test {

using store_test::now;
using store_test::onDisk;

// The key is the same by default, but each call makes its own MemoryPreferences, so a store that
// is reopened finds nothing an earlier opening kept there.
ThisComputer computer(std::string key = "aaaaaaaaaaaaaaaaaaaaaaaa") {
    return {std::move(key), std::make_shared<MemoryPreferences>()};
}

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// A store without encryption: a folder whose manifest has no encryption section.
std::shared_ptr<Store> plainStore(const std::filesystem::path& folder) {
    StoreManifest manifest;
    manifest.created = now();
    std::filesystem::create_directories(folder);
    // The manifest has to be on disk before Store::open runs: opened on an empty folder, the store
    // would be an encrypted one.
    StoreManifest::write(manifest, folder / "manifest.json");
    return Store::open(folder, testing::testingKeyring(), computer(), now());
}

TEST(StoreFilesTest, encrypted_store_seals_files_on_disk_and_reads_and_hashes_plain_content) {
    testing::TemporaryFolder folder;
    const auto store = Store::open(folder.path(), testing::testingKeyring(), computer(), now());
    const auto content = bytesOf("%PDF-1.7 invoice body");
    const StoredOriginal original = store->saveOriginal(content, ".PDF", 2025, "doc1");
    EXPECT_EQ(original.path, "originals/2025/doc1.pdf");
    // Digest and length describe the content handed in, not the sealed file, so they can be
    // compared with the original document.
    EXPECT_EQ(original.sha256, Hashing::sha256Hex(content));
    EXPECT_EQ(original.bytes, static_cast<std::int64_t>(content.size()));
    const auto file = folder.path() / original.path;
    const auto stored = onDisk(file);
    EXPECT_TRUE(FileCipher::isSealed(stored));
    // std::search returns the end when the sequence is not found: the content does not appear in
    // clear anywhere in the file.
    EXPECT_EQ(std::search(stored.begin(), stored.end(), content.begin(), content.end()),
              stored.end());
    EXPECT_EQ(store->readFile(original.path), content);
    EXPECT_EQ(store->sha256(original.path), original.sha256);
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    // The mask drops the file-type bits and leaves the permissions: read-only for everyone, the
    // owner included. A test that alters a saved file has to add write permission first.
    EXPECT_EQ(status.st_mode & 0777, 0444u);
}

// A write the system refuses part way (here past a file-size limit, as a
// full disk would) takes its file with it: nothing cut stays at the final
// name, and the same document can be stored there once space is back.
TEST(StoreFilesTest, a_refused_write_leaves_no_file_behind) {
    for (const bool encrypted : {true, false}) {
        SCOPED_TRACE(encrypted ? "encrypted" : "plain");
        testing::TemporaryFolder folder;
        {
            // The store is made and let go within this scope, so the child below opens it afresh.
            // The same Store::open call then serves both kinds, since the manifest in the folder
            // decides.
            const auto made =
                encrypted ? Store::open(folder.path(), testing::testingKeyring(), computer(), now())
                          : plainStore(folder.path());
        }
        testing::ChildProcess child([&](testing::ChildProcess&) {
            const auto store =
                Store::open(folder.path(), testing::testingKeyring(), computer(), now());
            // The limit is 65,536 bytes and the document 307,200, so the write starts and then
            // fails. The limit holds for the whole process, which is why this runs in a child, and
            // it is set only after the store is open.
            const rlimit limit{64 * 1024, 64 * 1024};
            // By default SIGXFSZ ends the process. Ignored, it lets the write return an error that
            // the store can turn into an exception.
            std::signal(SIGXFSZ, SIG_IGN);
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                // The exit status tells the parent which step failed: 10 the limit was not set, 11
                // the large save went through, 12 a file was left, 13 the small one read back
                // differently.
                return 10;
            }
            try {
                store->saveOriginal(std::vector<std::uint8_t>(300 * 1024, 7), "pdf", 2025, "big");
                return 11;
            } catch (const std::filesystem::filesystem_error&) {
            }
            if (std::filesystem::exists(folder.path() / "originals/2025/big.pdf")) {
                return 12;
            }
            // The limit is still in force, but four bytes fit. The id is again "big", so any
            // remainder of the first attempt would make this save fail as already existing.
            const auto small = bytesOf("fits");
            return store->readFile(store->saveOriginal(small, "pdf", 2025, "big").path) == small
                       ? 0
                       : 13;
        });
        EXPECT_EQ(child.wait(), 0);
    }
}

TEST(StoreFilesTest, files_are_never_overwritten_and_missing_files_name_their_path) {
    testing::TemporaryFolder folder;
    const auto store = plainStore(folder.path());
    store->saveOriginal(bytesOf("first"), "pdf", 2025, "d");
    try {
        store->saveOriginal(bytesOf("second"), "pdf", 2025, "d");
        FAIL();
    } catch (const OriginalsError& error) {
        EXPECT_EQ(error, OriginalsError::alreadyExists("originals/2025/d.pdf"));
    }
    EXPECT_EQ(store->readFile("originals/2025/d.pdf"), bytesOf("first"));
    // The path names the folder that the first save made, and a folder in the way is refused just
    // as a file is.
    EXPECT_THROW(store->writeFile(bytesOf("x"), "originals/2025"), OriginalsError);
    try {
        store->sha256("derived/none.pdf");
        FAIL();
    } catch (const OriginalsError& error) {
        EXPECT_EQ(error, OriginalsError::missing("derived/none.pdf"));
        EXPECT_NE(error.description().find("derived/none.pdf"), std::string::npos);
    }
}

TEST(StoreFilesTest, encrypted_store_refuses_changed_files_of_any_size_and_names_missing_ones) {
    testing::TemporaryFolder folder;
    const auto store = Store::open(folder.path(), testing::testingKeyring(), computer(), now());
    // Small files are read in one go, large ones streamed: both are checked
    // to their last chunk.
    for (const std::size_t size : {std::size_t{0}, std::size_t{20'000}, std::size_t{3'000'000}}) {
        SCOPED_TRACE(size);
        std::vector<std::uint8_t> content(size);
        for (std::size_t i = 0; i < size; ++i) {
            // The first term alone repeats every 256 bytes; the second shifts it every 977, so
            // blocks at different places differ. Positions 0 and 256 both give 0, but position
            // 1024 gives 1.
            content[i] = static_cast<std::uint8_t>(i * 31 + i / 977);
        }
        const StoredOriginal original =
            store->saveOriginal(content, "pdf", 2025, "doc" + std::to_string(size));
        EXPECT_EQ(store->readFile(original.path), content);
        // Into room of its very length, or returned whole when the room is another.
        std::vector<std::uint8_t> room(size, 0xEE);
        // No value returned means that the room was filled. The 0xEE filling makes sure that the
        // bytes compared next came from the file.
        EXPECT_EQ(store->readFileInto(original.path, room), std::nullopt);
        EXPECT_EQ(room, content);
        std::vector<std::uint8_t> other(size + 1, 0xEE);
        // With one byte too many the content comes back as the result and the room stays as it
        // was. For size 0 that result is an empty vector, which is not the same as no value.
        EXPECT_EQ(store->readFileInto(original.path, other), content);
        EXPECT_EQ(other, std::vector<std::uint8_t>(size + 1, 0xEE));

        const auto file = folder.path() / original.path;
        std::vector<std::uint8_t> sealed = onDisk(file);
        // One flipped bit, 20 bytes before the end, lies in the last part of the file, so a reader
        // that stopped checking early would miss it. Even the empty document relies on sealing to
        // add at least 20 bytes.
        sealed[sealed.size() - 20] ^= 0x01;
        std::filesystem::permissions(file, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
        // The stream is a temporary, closed at the end of the statement, so the changed bytes are
        // written out before the reads below.
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(sealed.data()),
                   static_cast<std::streamsize>(sealed.size()));
        for (const bool into : {false, true}) {
            try {
                if (into) {
                    store->readFileInto(original.path, room);
                } else {
                    store->readFile(original.path);
                }
                ADD_FAILURE() << "a changed file was read";
            } catch (const FileCipher::Failure& failure) {
                EXPECT_EQ(failure.errorCase(), FileCipher::Failure::Case::damaged);
            }
        }
    }
    try {
        store->readFile("originals/2025/none.pdf");
        FAIL();
    } catch (const OriginalsError& error) {
        EXPECT_EQ(error, OriginalsError::missing("originals/2025/none.pdf"));
    }
    std::vector<std::uint8_t> room(4);
    try {
        store->readFileInto("originals/2025/none.pdf", room);
        FAIL();
    } catch (const OriginalsError& error) {
        EXPECT_EQ(error, OriginalsError::missing("originals/2025/none.pdf"));
    }
    // Something there that cannot be opened is not missing: its own error.
    std::filesystem::create_symlink(folder.path() / "nowhere",
                                    folder.path() / "originals/2025/link.pdf");
    EXPECT_THROW(store->readFile("originals/2025/link.pdf"), std::filesystem::filesystem_error);
}

TEST(StoreFilesTest, plain_store_keeps_plain_files_and_encrypted_store_refuses_them) {
    testing::TemporaryFolder plainFolder;
    const auto plain = plainStore(plainFolder.path());
    EXPECT_FALSE(plain->isEncrypted());
    plain->writeFile(bytesOf("hello"), "derived/a.txt");
    EXPECT_EQ(onDisk(plainFolder.path() / "derived/a.txt"), bytesOf("hello"));
    EXPECT_EQ(plain->sha256("derived/a.txt"), Hashing::sha256Hex(bytesOf("hello")));
    std::vector<std::uint8_t> room(5);
    // Five bytes are the exact length of "hello", so the room is filled; the room of four below
    // gets the whole content returned instead.
    EXPECT_EQ(plain->readFileInto("derived/a.txt", room), std::nullopt);
    EXPECT_EQ(room, bytesOf("hello"));
    std::vector<std::uint8_t> other(4);
    EXPECT_EQ(plain->readFileInto("derived/a.txt", other), bytesOf("hello"));

    testing::TemporaryFolder folder;
    const auto encrypted = Store::open(folder.path(), testing::testingKeyring(), computer(), now());
    // Written past the store, so nothing seals it. The folder derived/ must already have been made
    // by Store::open, as a stream creates no folders.
    std::ofstream(folder.path() / "derived/by-hand.txt") << "hello";
    try {
        encrypted->readFile("derived/by-hand.txt");
        FAIL();
    } catch (const FileCipher::Failure& failure) {
        EXPECT_EQ(failure.errorCase(), FileCipher::Failure::Case::notSealed);
    }
}

TEST(StoreFilesTest, paths_that_could_leave_the_store_are_refused_and_write_nothing) {
    testing::TemporaryFolder folder;
    // The store sits one level down, so that "../x" would land inside the temporary folder, where
    // the check after the loop can see it.
    const auto store = plainStore(folder.path() / "store");
    // A link inside the store that points out of it: "derived/out/escaped" looks harmless as text
    // and would still be written outside.
    std::filesystem::create_symlink(folder.path(), folder.path() / "store/derived/out");
    // The explicit length of 13 keeps the zero byte and the "b" after it; without it the string
    // would end at "originals/a".
    const std::string withNul("originals/a\0b", 13);
    for (const std::string& path :
         {std::string("../x"), std::string("/etc/passwd"), std::string("a/../../b"), withNul,
          std::string("originals//x"), std::string("./x"), std::string(""),
          std::string("derived/out/escaped")}) {
        try {
            store->writeFile(bytesOf("x"), path);
            FAIL() << path;
        } catch (const OriginalsError& error) {
            EXPECT_EQ(error.errorCase(), OriginalsError::Case::invalidPath) << path;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "x"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "escaped"));
    // This path would lead back into the store, and reading is refused all the same because it
    // steps out on the way.
    EXPECT_THROW(store->readFile("../store/manifest.json"), OriginalsError);
}

TEST(StoreFilesTest, an_unusable_extension_is_replaced_and_a_good_one_lower_cased) {
    testing::TemporaryFolder folder;
    const auto store = plainStore(folder.path());
    struct Case {
        const char* given;
        const char* stored;
    };
    // Dots at both ends are dropped and the rest lower-cased, so "..Jpeg." gives "jpeg". An empty
    // text, a slash, a space or eleven letters give "bin" instead of an error.
    const Case cases[] = {{"..Jpeg.", "jpeg"},    {"", "bin"},
                          {"p/df", "bin"},        {"../../x", "bin"},
                          {"abcdefghijk", "bin"}, {"tar gz", "bin"}};
    int n = 0;
    for (const Case& c : cases) {
        // Five of the six cases end in "bin", so each needs its own id: a second file of the same
        // name would be refused.
        const std::string id = "d" + std::to_string(n++);
        EXPECT_EQ(store->saveOriginal(bytesOf("x"), c.given, 2024, id).path,
                  "originals/2024/" + id + "." + c.stored)
            << c.given;
    }
}

} // namespace store_files_test
} // namespace rz
