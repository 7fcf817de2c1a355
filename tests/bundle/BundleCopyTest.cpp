/*
 * Writes small zip files and folders into a temporary folder and checks how BundleCopy opens,
 * recognises and purges them. One helper builds a zip from name and text pairs; another turns the
 * exception from a failed open into a value that can be compared. The opening tests go through
 * Files, whose constructor throws a Failure when a bundle cannot be read, while the remaining
 * tests call static functions that answer with an empty optional, false or zero. Each test makes
 * its own folder, so no files are shared between them.
 */
#include "bundle/BundleCopy.h"

#include "export/ZipOutput.h"
#include "export/ZipWriter.h"
#include "store/Hashing.h"
#include "store/TestingKeyring.h"
#include "support/TemporaryFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace rz {
namespace bundle_copy_test {

using namespace std::chrono;
namespace fs = std::filesystem;

void writeZip(const fs::path& file,
              const std::vector<std::pair<std::string, std::string>>& entries) {
    FileZipOutput output(file);
    // A fixed date keeps the zip's input the same whatever day the test runs.
    ZipWriter zip(output, sys_days{2026y / January / 1});
    for (const auto& [name, text] : entries) {
        // The span borrows the bytes of text, which stay alive in entries for the whole loop.
        zip.add(name, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                ZipWriter::Method::deflate);
    }
    zip.finish();
    output.close();
}

// Only BundleCopy::Failure is caught; any other exception ends the calling test as a failure. If
// the open succeeds, ADD_FAILURE has already failed the test, and the value returned after it is
// there only because the function must return something.
BundleCopy::Failure failureOf(const fs::path& path) {
    try {
        BundleCopy::Files files(path);
    } catch (const BundleCopy::Failure& failure) {
        return failure;
    }
    ADD_FAILURE() << "read " << path;
    return BundleCopy::Failure::newer();
}

TEST(BundleCopyFiles, any_part_finds_every_part_in_order) {
    testing::TemporaryFolder folder;
    for (int i = 1; i <= 3; ++i) {
        writeZip(folder.path() / ("B_part" + std::to_string(i) + "of3.zip"),
                 {{"manifest.csv", "m"}, {"p" + std::to_string(i), std::to_string(i)}});
    }
    const BundleCopy::Files files(folder.path() / "B_part2of3.zip");
    // ASSERT rather than EXPECT: the indexing below would run out of bounds with fewer parts.
    ASSERT_EQ(files.zips().size(), 3u);
    EXPECT_TRUE(files.zips()[0].entry("p1"));
    EXPECT_TRUE(files.zips()[2].entry("p3"));
    EXPECT_TRUE(files.has("p3"));
    EXPECT_EQ(files.data("p2"), std::vector<std::uint8_t>{'2'});
    EXPECT_FALSE(files.data("absent").has_value());
    // The identity is the hash of part 1's file, although part 2 was the one opened, so it does
    // not depend on which part the caller picks.
    EXPECT_EQ(files.identity(), Hashing::sha256Hex(folder.path() / "B_part1of3.zip"));

    fs::remove(folder.path() / "B_part3of3.zip");
    // The arguments are the missing part's number, then the count: part 3 of 3.
    EXPECT_EQ(failureOf(folder.path() / "B_part2of3.zip"), BundleCopy::Failure::partMissing(3, 3));
    // Leading zeros: the names without them are looked for.
    writeZip(folder.path() / "C_part01of03.zip", {{"x", "x"}});
    // Part 1 is reported missing although the opened file exists, because the search is for
    // C_part1of3.zip.
    EXPECT_EQ(failureOf(folder.path() / "C_part01of03.zip"),
              BundleCopy::Failure::partMissing(1, 3));
    // One of one, or more than 999: a bundle of one part.
    writeZip(folder.path() / "D_part1of1.zip", {{"x", "x"}});
    EXPECT_EQ(BundleCopy::Files(folder.path() / "D_part1of1.zip").zips().size(), 1u);
    writeZip(folder.path() / "E_part1of1000.zip", {{"x", "x"}});
    // Had 1000 been accepted as a count, this would throw for the absent part 2.
    EXPECT_EQ(BundleCopy::Files(folder.path() / "E_part1of1000.zip").zips().size(), 1u);

    // The last "_part" names the part, whatever the base holds; anything after
    // the count makes it a bundle of one part.
    writeZip(folder.path() / "G_part_x_part1of2.zip", {{"x", "x"}});
    // The name is read as part 1 of 2, so part 2 is the one reported.
    EXPECT_EQ(failureOf(folder.path() / "G_part_x_part1of2.zip"),
              BundleCopy::Failure::partMissing(2, 2));
    writeZip(folder.path() / "H_part1of2x.zip", {{"x", "x"}});
    EXPECT_EQ(BundleCopy::Files(folder.path() / "H_part1of2x.zip").zips().size(), 1u);

    std::ofstream(folder.path() / "not.zip") << "plain text";
    // Plain text and an absent file give the same failure, which carries the file name without its
    // folder.
    EXPECT_EQ(failureOf(folder.path() / "not.zip"), BundleCopy::Failure::notABundle("not.zip"));
    EXPECT_EQ(failureOf(folder.path() / "gone.zip"), BundleCopy::Failure::notABundle("gone.zip"));
}

TEST(BundleCopyFiles, a_folder_bundle_keeps_paths_inside_it) {
    testing::TemporaryFolder folder;
    const fs::path bundle = folder.path() / "unpacked";
    fs::create_directories(bundle / "originals");
    std::ofstream(bundle / "documents.json") << "{}";
    std::ofstream(bundle / "originals" / "a.pdf") << "A";
    // This file really exists beside the bundle, so the refusal below cannot be mistaken for a
    // file that was not found.
    std::ofstream(folder.path() / "secret.txt") << "S";
    const BundleCopy::Files files(bundle);
    EXPECT_TRUE(files.zips().empty());
    // A folder has no first zip to hash; its identity comes from the bytes of documents.json, here
    // "{}".
    EXPECT_EQ(files.identity(), Hashing::sha256Hex(std::vector<std::uint8_t>{'{', '}'}));
    EXPECT_EQ(files.data("originals/a.pdf"), std::vector<std::uint8_t>{'A'});
    EXPECT_FALSE(files.data("originals/b.pdf").has_value());
    // Three ways out: straight up, up through a subfolder that exists, and an absolute path, which
    // would replace the bundle's path when joined with the / operator. An absent name inside the
    // bundle gives an empty optional, but these must throw.
    for (const char* outside : {"../secret.txt", "originals/../../secret.txt", "/etc/passwd"}) {
        try {
            files.data(outside);
            ADD_FAILURE() << outside;
        } catch (const BundleCopy::Failure& failure) {
            EXPECT_EQ(failure, BundleCopy::Failure::damaged(outside));
        }
    }
}

TEST(BundleCopy, notes_come_only_from_a_readable_bundle) {
    testing::TemporaryFolder folder;
    writeZip(folder.path() / "with.zip", {{"cover-sheet.pdf", "%PDF"}, {"annotations.json", "[]"}});
    writeZip(folder.path() / "without.zip", {{"documents.json", "{}"}});
    writeZip(folder.path() / "other.zip", {{"annotations.json", "[]"}});
    EXPECT_EQ(BundleCopy::annotations(folder.path() / "with.zip"),
              (std::vector<std::uint8_t>{'[', ']'}));
    EXPECT_FALSE(BundleCopy::annotations(folder.path() / "without.zip").has_value());
    // The annotations are there, but the zip has neither cover-sheet.pdf nor documents.json, so
    // they are not returned.
    EXPECT_FALSE(BundleCopy::annotations(folder.path() / "other.zip").has_value());
    EXPECT_FALSE(BundleCopy::annotations(folder.path() / "missing.zip").has_value());
}

TEST(BundleCopy, recognises_bundles_but_not_stores) {
    testing::TemporaryFolder folder;
    writeZip(folder.path() / "UPPER.ZIP", {{"x", "x"}});
    fs::create_directories(folder.path() / "unpacked");
    std::ofstream(folder.path() / "unpacked" / "cover-sheet.pdf") << "%PDF";
    fs::create_directories(folder.path() / "store");
    std::ofstream(folder.path() / "store" / "documents.json") << "{}";
    std::ofstream(folder.path() / "store" / "manifest.json") << "{}";
    fs::create_directories(folder.path() / "empty");
    // The extension matches in upper case too, and the single entry "x" is no obstacle.
    EXPECT_TRUE(BundleCopy::isBundle(folder.path() / "UPPER.ZIP"));
    EXPECT_TRUE(BundleCopy::isBundle(folder.path() / "unpacked"));
    // With manifest.json beside documents.json the folder counts as a store.
    EXPECT_FALSE(BundleCopy::isBundle(folder.path() / "store"));
    EXPECT_FALSE(BundleCopy::isBundle(folder.path() / "empty"));
    EXPECT_FALSE(BundleCopy::isBundle(folder.path() / "missing.zip"));
}

TEST(BundleCopy, purge_removes_copies_past_their_days_without_following_links) {
    testing::TemporaryFolder folder;
    // Noon on 30 June less 90 days is noon on 1 April, the boundary the first two copies straddle
    // by one second.
    const Instant now = sys_days{2026y / June / 30} + 12h;
    const auto copy = [&](const std::string& name, const std::string& openedAt) {
        fs::create_directories(folder.path() / name / "originals");
        std::ofstream(folder.path() / name / "manifest.json")
            << R"({"bundle":{"openedAt":")" << openedAt << R"("}})";
        std::ofstream(folder.path() / name / "originals" / "a.pdf") << "A";
    };
    copy("old", "2026-04-01T11:59:59Z");  // 90 days and one second
    copy("kept", "2026-04-01T12:00:00Z"); // exactly 90 days
    // A time that cannot be parsed must leave the copy in place, since its age is unknown.
    copy("unreadable", "yesterday");
    // A locked file and folder in the old copy, and a link from it to a
    // read-only file outside.
    fs::create_directories(folder.path() / "outside-folder");
    const fs::path moved = folder.path() / "outside-folder" / "outside.txt";
    std::ofstream(moved) << "keep";
    fs::permissions(moved, fs::perms::owner_read, fs::perm_options::replace);
    // The link has to be made before the folder loses its write permission below.
    fs::create_symlink(moved, folder.path() / "old" / "originals" / "link");
    fs::permissions(folder.path() / "old" / "originals" / "a.pdf", fs::perms::none,
                    fs::perm_options::replace);
    // Without write permission on the folder its entries cannot be deleted, so the purge has to
    // restore it first. Changing permissions follows links by default, which would alter the file
    // outside; its read-only mode is there to reveal that.
    fs::permissions(folder.path() / "old" / "originals",
                    fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);

    // Only "old" is counted: "kept" is not yet past 90 days, "unreadable" has no usable time, and
    // "outside-folder" has no manifest.json.
    EXPECT_EQ(BundleCopy::purge(folder.path(), testing::testingKeyring(), now, 90), 1);
    EXPECT_FALSE(fs::exists(folder.path() / "old"));
    EXPECT_TRUE(fs::exists(folder.path() / "kept"));
    EXPECT_TRUE(fs::exists(folder.path() / "unreadable"));
    // The link's target is untouched: still there, still read-only.
    ASSERT_TRUE(fs::exists(moved));
    EXPECT_EQ(fs::status(moved).permissions() & fs::perms::all, fs::perms::owner_read);
    // A root folder that does not exist gives zero, not an exception.
    EXPECT_EQ(BundleCopy::purge(folder.path() / "missing", testing::testingKeyring(), now, 90), 0);
}

} // namespace bundle_copy_test
} // namespace rz
