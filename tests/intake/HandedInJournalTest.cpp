/*
 * Tests that a run written by HandedInJournal stays on disk until its items are marked done.
 * begin() records the items under a store and returns the run's id, pending() lists that store's
 * runs with the item indexes still open, and done() crosses out one index. Journal objects here
 * share only the root folder, so whatever a second one finds was read back from disk.
 */
#include "intake/HandedInJournal.h"

#include "support/TemporaryFolder.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rz {
namespace handed_in_journal_test {

namespace fs = std::filesystem;

// The base instant is fixed, so the time a run reads back with can be compared exactly.
Instant at(std::int64_t seconds = 0) {
    return Instant(std::chrono::seconds(1'793'610'907 + seconds));
}

std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Journal : public ::testing::Test {
protected:
    fs::path write(const std::string& name, const std::string& bytes) {
        const fs::path file = folder.path() / "handed" / name;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    // Must stay declared before root, whose initializer calls folder.path().
    testing::TemporaryFolder folder;
    fs::path root = folder.path() / "journal";
};

TEST_F(Journal, a_run_written_by_a_program_that_was_killed_is_found_whole_by_the_next) {
    const fs::path invoice = write("invoice.pdf", "%PDF-1.4 invoice");
    const fs::path dropped = write("inbox/dropped.pdf", "%PDF-1.4 dropped");
    // The parent opens its own journal only after the child is dead. SIGKILL runs no destructors,
    // so the run is found only if begin() had already put it on disk.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        HandedInJournal journal(root);
        const std::string id =
            journal.begin("store-1", std::string("business-1"), "files", std::nullopt,
                          {{"invoice.pdf", invoice, false, std::nullopt},
                           {"dropped.pdf", dropped, true, std::nullopt}},
                          at());
        journal.done(id, 5); // a stray mark crosses out nothing that is there
        ::raise(SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    fs::remove(dropped); // the drop's own copy goes with its inbox

    HandedInJournal journal(root);
    EXPECT_TRUE(journal.pending("another store").empty());
    const std::vector<HandedInJournal::Run> runs = journal.pending("store-1");
    ASSERT_EQ(runs.size(), 1u);
    const HandedInJournal::Run& run = runs[0];
    EXPECT_EQ(run.businessID, "business-1");
    EXPECT_EQ(run.kind, "files");
    EXPECT_EQ(run.at, at());
    EXPECT_EQ(run.pending, (std::vector<std::size_t>{0, 1}));
    ASSERT_EQ(run.items.size(), 2u);
    // The third value given to begin() decides this: with false the item keeps its original path
    // and has no copy, with true it has a kept copy and no original path.
    EXPECT_EQ(run.items[0], (HandedInJournal::Item{"invoice.pdf", invoice, std::nullopt}));
    EXPECT_EQ(run.items[1].original, std::nullopt);
    ASSERT_TRUE(run.items[1].kept);
    EXPECT_EQ(read(*run.items[1].kept), "%PDF-1.4 dropped");
    struct stat info {};
    ASSERT_EQ(::stat(run.items[1].kept->c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(root.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Crossed out one by one, by this program or the next, then gone.
    journal.done(run.id, 1);
    EXPECT_EQ(HandedInJournal(root).pending("store-1").at(0).pending,
              (std::vector<std::size_t>{0}));
    // Item 1 was crossed out through another object; marking item 0 leaves nothing open, and the
    // run's folder goes while the root stays.
    HandedInJournal(root).done(run.id, 0);
    EXPECT_TRUE(journal.pending("store-1").empty());
    EXPECT_TRUE(fs::is_empty(root));
}

TEST_F(Journal, pictures_are_kept_as_bytes_and_broken_runs_are_passed_over) {
    HandedInJournal journal(root);
    // The length 5 is needed because the bytes hold a NUL; without it the string would end after
    // "PNG".
    const std::string id =
        journal.begin("store-1", std::nullopt, "pictures", std::string("a4"),
                      {{"Pasted picture", std::nullopt, false, std::string("PNG\0x", 5)}}, at());
    // A run half written, a list that is not one, and a cut-off cross-out.
    fs::create_directories(root / ".0190-partial");
    fs::create_directories(root / "0190abcd");
    std::ofstream(root / "0190abcd" / "run.json") << "{not json";
    std::ofstream(root / id / "done", std::ios::app) << "0";

    const std::vector<HandedInJournal::Run> runs = journal.pending("store-1");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].id, id);
    EXPECT_EQ(runs[0].fit, "a4");
    EXPECT_EQ(runs[0].businessID, std::nullopt);
    EXPECT_EQ(runs[0].pending, (std::vector<std::size_t>{0}));
    EXPECT_EQ(read(*runs[0].items.at(0).kept), std::string("PNG\0x", 5));
    // Nothing but pending() ran since this folder was made, so listing the runs also clears away
    // half-written ones.
    EXPECT_FALSE(fs::exists(root / ".0190-partial"));

    // A file that cannot be read leaves nothing of the run behind.
    EXPECT_THROW(journal.begin("store-1", std::nullopt, "files", std::nullopt,
                               {{"gone.pdf", folder.path() / "gone.pdf", true, std::nullopt}},
                               at(1)),
                 fs::filesystem_error);
    EXPECT_EQ(journal.pending("store-1").size(), 1u);
}

} // namespace handed_in_journal_test
} // namespace rz
