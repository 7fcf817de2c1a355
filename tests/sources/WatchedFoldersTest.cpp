/*
 * Tests the watching of folders on real files: which files a scan lists, how paths are shown and
 * sync folders recognised, and how a watched folder is stored and found again. The scan and path
 * tests need no store; they write files and call static functions on them. The source tests go
 * through add, which stores a row, and resolve, which turns a row back into a folder and may
 * update its bookmark. They read the table afterwards, so that what was stored is checked as well
 * as what was returned.
 */
#include "sources/WatchedFolders.h"

#include "SourcesFixture.h"
#include "core/Localized.h"
#include "records/Record.h"

#include <gtest/gtest.h>

namespace rz {
namespace watched_folders_test {

using namespace sources_fixture;
namespace fs = std::filesystem;

// The candidates' paths relative to `folder`.
std::vector<std::string> listed(const fs::path& folder, bool recursive = true,
                                bool placeholders = false) {
    // Names relative to the folder keep the random temporary path out of the expectations. They
    // are kept in the order of the scan, which the tests compare too.
    std::vector<std::string> names;
    for (const auto& candidate : FolderSource::candidates(folder, recursive, placeholders)) {
        names.push_back(candidate.path.lexically_relative(folder).string());
    }
    return names;
}

using Names = std::vector<std::string>;

TEST(WatchedFolderCandidates, only_document_files_are_listed_in_path_order) {
    testing::TemporaryFolder folder;
    // Four of the twelve names pass. b.PDF shows that the case of the extension does not matter;
    // hidden files, a document inside a hidden folder, an office lock file, system and temporary
    // files, plain text and a name without extension are left out.
    for (const auto* name : {"h.xlsx", "b.PDF", "a.pdf", "c.txt", ".d.pdf", "._e.pdf", "~$f.docx",
                             "Thumbs.db", "g.TMP", "k/l.png", ".hidden/m.pdf", "n"}) {
        writeFile(folder.path() / name);
    }
    EXPECT_EQ(listed(folder.path()), (Names{"a.pdf", "b.PDF", "h.xlsx", "k/l.png"}));
    EXPECT_EQ(listed(folder.path(), false), (Names{"a.pdf", "b.PDF", "h.xlsx"}));
    // A missing folder gives an empty list, not an exception.
    EXPECT_TRUE(listed(folder.path() / "missing").empty());
}

TEST(WatchedFolderCandidates, files_lie_at_most_seven_folders_below) {
    testing::TemporaryFolder folder;
    // The first file has seven folders between it and the scanned one and is still listed; the
    // eighth folder puts the second out of reach.
    writeFile(folder.path() / "1/2/3/4/5/6/7/deep.pdf");
    writeFile(folder.path() / "1/2/3/4/5/6/7/8/deeper.pdf");
    EXPECT_EQ(listed(folder.path()), Names{"1/2/3/4/5/6/7/deep.pdf"});
}

TEST(WatchedFolderCandidates, links_are_never_followed_so_a_loop_ends) {
    testing::TemporaryFolder folder;
    testing::TemporaryFolder outside;
    writeFile(folder.path() / "a/real.pdf");
    writeFile(outside.path() / "secret.pdf");
    // Leads back to the scanned folder, so following it would list real.pdf again under ever
    // longer paths.
    fs::create_directory_symlink(folder.path(), folder.path() / "a" / "loop");
    // A relative target is read from the folder holding the link, so this one points outside the
    // scanned folder.
    fs::create_directory_symlink("../b", folder.path() / "b");
    // The link's name ends in .pdf, so its extension alone would let it through; it has to be left
    // out for being a link.
    fs::create_symlink(outside.path() / "secret.pdf", folder.path() / "elsewhere.pdf");
    fs::create_directory_symlink(outside.path(), folder.path() / "outside");
    EXPECT_EQ(listed(folder.path()), Names{"a/real.pdf"});
}

TEST(WatchedFolderCandidates, a_file_beside_its_partial_download_is_marked_partial) {
    testing::TemporaryFolder folder;
    writeFile(folder.path() / "scan.pdf");
    writeFile(folder.path() / "scan.pdf.crdownload");
    writeFile(folder.path() / "done.pdf");
    // The partial download is not listed itself but marks the file it belongs to. That file stays
    // in the list, which leaves it to the caller to pass over it for now.
    const auto found = FolderSource::candidates(folder.path(), true, false);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].path.filename(), "done.pdf");
    EXPECT_FALSE(found[0].partial);
    EXPECT_EQ(found[1].path.filename(), "scan.pdf");
    EXPECT_TRUE(found[1].partial);
}

TEST(WatchedFolderCandidates, size_and_modification_text_describe_the_file_the_same_each_time) {
    testing::TemporaryFolder folder;
    writeFile(folder.path() / "a.pdf", "12345");
    // The quarter second has to survive both in the text, as .250Z, and in the instant. Rounding
    // to whole seconds would hide a change made within the same second.
    setModified(folder.path() / "a.pdf", now() + std::chrono::milliseconds(250));
    const auto first = FolderSource::candidates(folder.path(), true, false);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].size, 5);
    EXPECT_EQ(first[0].mtime, "2026-11-02T09:15:00.250Z");
    EXPECT_EQ(first[0].modified, now() + std::chrono::milliseconds(250));
    // Whole candidates are compared, so no field may differ between two scans of an untouched
    // file.
    EXPECT_EQ(FolderSource::candidates(folder.path(), true, false), first);
}

TEST(WatchedFolderCandidates, sync_client_placeholders_stand_for_their_files) {
    testing::TemporaryFolder folder;
    // Only the first placeholder gets an entry of its own. present.pdf exists beside its
    // placeholder, and the real file wins; the bare suffix leaves no name, ..x.pdf is hidden, and
    // notes.txt is no document type that is listed.
    writeFile(folder.path() / "invoice.pdf.nextcloud", "x");
    writeFile(folder.path() / "present.pdf.owncloud", "x");
    writeFile(folder.path() / "present.pdf", "1234");
    writeFile(folder.path() / ".nextcloud", "x");
    writeFile(folder.path() / "..x.pdf.nextcloud", "x");
    writeFile(folder.path() / "notes.txt.nextcloud", "x");
    EXPECT_EQ(FolderSource::placeholderTarget("/f/invoice.pdf.nextcloud"),
              fs::path("/f/invoice.pdf"));
    EXPECT_EQ(FolderSource::placeholderTarget("/f/.nextcloud"), std::nullopt);
    EXPECT_EQ(FolderSource::placeholderTarget("/f/invoice.pdf"), std::nullopt);

    const auto found = FolderSource::candidates(folder.path(), true, true);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].path, folder.path() / "invoice.pdf");
    EXPECT_TRUE(found[0].cloudPlaceholder);
    // This is the size of the placeholder, which holds one "x", and not that of the document it
    // stands for.
    EXPECT_EQ(found[0].size, 1);
    EXPECT_EQ(found[1].path, folder.path() / "present.pdf");
    EXPECT_FALSE(found[1].cloudPlaceholder);
    // With placeholders turned off, the document that exists only as a placeholder disappears from
    // the list.
    EXPECT_EQ(listed(folder.path(), true, false), Names{"present.pdf"});
}

TEST(WatchedFolderPaths, the_home_folder_is_written_as_a_tilde_and_sync_folders_are_known) {
    testing::TemporaryFolder home;
    fs::create_directories(home.path() / "Nextcloud" / "Scans");
    const auto h = home.path().string();
    EXPECT_EQ(FolderSource::displayPath(home.path() / "Scans", home.path()), "~/Scans");
    EXPECT_EQ(FolderSource::displayPath(home.path(), home.path()), "~");
    // This path begins with the same characters as the home folder but lies beside it. Only a
    // match on whole folder names may be shortened, or it would turn into "~x/Scans".
    EXPECT_EQ(FolderSource::displayPath(h + "x/Scans", home.path()), h + "x/Scans");
    EXPECT_EQ(FolderSource::displayPath("/mnt/scanner", home.path()), "/mnt/scanner");

    // The sync folder is found because it exists below this home; the bare home further down has
    // none and gives no result, even for the same path.
    EXPECT_EQ(FolderSource::cloudDrive(home.path()), home.path() / "Nextcloud");
    EXPECT_TRUE(FolderSource::isInCloudDrive("~/Nextcloud", home.path()));
    EXPECT_TRUE(FolderSource::isInCloudDrive("~/Nextcloud/Scans", home.path()));
    EXPECT_TRUE(FolderSource::isInCloudDrive(h + "/Nextcloud/Scans", home.path()));
    // Again a longer name with the same beginning, which must not count as lying in the sync
    // folder.
    EXPECT_FALSE(FolderSource::isInCloudDrive("~/NextcloudOld", home.path()));
    EXPECT_FALSE(FolderSource::isInCloudDrive("~/Dropbox", home.path()));

    testing::TemporaryFolder bare;
    EXPECT_EQ(FolderSource::cloudDrive(bare.path()), std::nullopt);
    EXPECT_FALSE(FolderSource::isInCloudDrive("~/Nextcloud", bare.path()));
}

// Each test gets its own store with one business and its own empty folder. `source` is built from
// the store in `books`, so `books` has to be declared before it.
struct WatchedFolderSources : ::testing::Test {
    ledger_books::Books books;
    testing::TemporaryFolder folder;
    FolderSource source{books.store(), FolderSource::Intake{}, std::make_shared<LocalFiles>()};

    // Reads the whole table, so a test also notices a row too many.
    std::vector<SourceRecord> sources() {
        return books.read(
            [](Connection& connection) { return Record::fetchAll<SourceRecord>(connection); });
    }
};

TEST_F(WatchedFolderSources, a_new_source_watches_the_folder_with_the_usual_settings) {
    const auto added = source.add(folder.path(), false, now());
    EXPECT_EQ(sources(), std::vector<SourceRecord>{added});
    EXPECT_EQ(added.entityId, books.entity);
    EXPECT_EQ(added.kind, SourceRecord::Kind::folder);
    EXPECT_EQ(added.displayName,
              FolderSource::displayPath(folder.path(), FolderSource::userHome()));
    EXPECT_TRUE(added.enabled);
    EXPECT_TRUE(added.leaveOriginals);
    EXPECT_FALSE(added.pickAllPdfs);
    EXPECT_TRUE(added.pickAttachments);
    EXPECT_TRUE(added.pickReceiptEmails);
    EXPECT_EQ(added.lastSyncAt, std::nullopt);
    EXPECT_EQ(added.watchRecursive, false);
    EXPECT_EQ(added.createdAt, now());
    // resolve gives the path with links removed. The temporary folder may itself be reached
    // through a link, so the expectation is made canonical as well.
    EXPECT_EQ(source.resolve(added), fs::canonical(folder.path()));
}

TEST_F(WatchedFolderSources, the_same_folder_added_again_is_one_source) {
    const auto first = source.add(folder.path(), true, now());
    // The link lies beside the temporary folder, not in it, so it is removed by hand once the
    // calls that need it are done.
    fs::create_directory_symlink(folder.path(), folder.path().string() + "-link");
    const auto again = source.add(folder.path().string() + "-link/", true, now(5));
    // Same folder, but another recursion setting and a later time. The row first stored comes back
    // unchanged, so adding a folder again does not alter its settings.
    const auto third = source.add(folder.path() / "." / "", false, now(9));
    fs::remove(folder.path().string() + "-link");
    EXPECT_EQ(again, first);
    EXPECT_EQ(third, first);
    EXPECT_EQ(sources().size(), 1u);
}

TEST_F(WatchedFolderSources, only_a_folder_that_exists_can_be_added) {
    writeFile(folder.path() / "scan.pdf");
    // A file and a path that does not exist are refused with the same error, which names only the
    // last part of the path.
    for (const auto& path : {folder.path() / "scan.pdf", folder.path() / "gone"}) {
        try {
            source.add(path, true, now());
            ADD_FAILURE() << path;
        } catch (const FolderSourceError& error) {
            EXPECT_EQ(error.errorCase(), FolderSourceError::Case::notAFolder);
            EXPECT_EQ(error.description(), path.filename().string() + " isn't a folder.");
        }
    }
    EXPECT_TRUE(sources().empty());
}

// Runs without the fixture, whose store already holds a business. Besides the exception it checks
// that no row was left behind.
TEST(WatchedFolderSourcesWithoutBusiness, adding_a_folder_needs_a_business) {
    const auto store = Store::inMemory();
    testing::TemporaryFolder folder;
    const FolderSource source(*store, FolderSource::Intake{}, std::make_shared<LocalFiles>());
    EXPECT_THROW(source.add(folder.path(), true, now()), IngestError);
    EXPECT_EQ(store->writer().read([](Connection& connection) {
        return Record::fetchCount<SourceRecord>(connection);
    }),
              0);
}

TEST_F(WatchedFolderSources, a_folder_that_is_gone_is_lost_and_a_moved_link_is_followed) {
    fs::create_directories(folder.path() / "one");
    fs::create_directories(folder.path() / "two");
    fs::create_directory_symlink(folder.path() / "one", folder.path() / "scans");
    auto added = source.add(folder.path() / "scans", true, now());
    // A bookmark written through the link, as an older row may hold it.
    added.bookmark = FolderSource::bookmarkOf(folder.path() / "scans");
    // resolve reads the bookmark from the row it is given, but the check below looks at the table,
    // so the link bookmark has to be stored there first.
    books.write([&](Connection& connection) { Record::update(connection, added); });

    fs::remove(folder.path() / "scans");
    fs::create_directory_symlink(folder.path() / "two", folder.path() / "scans");
    // The link now leads to "two", and resolve follows it. It also replaces the stored bookmark
    // with the canonical path, so from here on the row no longer depends on the link.
    EXPECT_EQ(source.resolve(added), fs::canonical(folder.path() / "two"));
    EXPECT_EQ(sources().front().bookmark,
              FolderSource::bookmarkOf(fs::canonical(folder.path() / "two")));

    fs::remove_all(folder.path() / "two");
    // Read again from the table, because `added` still holds the bookmark written through the
    // link.
    const auto stored = sources().front();
    try {
        source.resolve(stored);
        ADD_FAILURE() << "the folder is gone";
    } catch (const FolderSourceError& error) {
        EXPECT_EQ(error.errorCase(), FolderSourceError::Case::lostAccess);
        EXPECT_EQ(error.description(), "Rizozazez Zudur lost access to " + stored.displayName +
                                           ". Choose it again to keep watching it.");
    }
    // A row without any bookmark gives resolve nothing to look up and fails with the same type of
    // error.
    auto without = stored;
    without.bookmark.reset();
    EXPECT_THROW(source.resolve(without), FolderSourceError);
    // The failed attempts must leave the row as it was, so that the source is still there when the
    // folder is chosen again.
    EXPECT_EQ(sources().front(), stored);
}

} // namespace watched_folders_test
} // namespace rz
