/*
 * Runs FolderWatcher against real temporary folders and the real clock: each test starts a watcher
 * with a handler from Calls, changes the disk, then waits for the number of calls to rise or to
 * stay put. Calls shares a locked state with its handler, because the calls come while the test
 * thread waits. Folders is built before the watcher, so its files predate the start, and destroyed
 * after it. The counts run from the start of a test, so successive waits ask for 1, then 2, then
 * 3.
 */
#include "sources/FolderWatcher.h"

#include "support/TemporaryFolder.h"

#include <condition_variable>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>

namespace rz {
namespace folder_watcher_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The handler's calls, kept beyond the watcher: a call already due runs
// after the watcher is gone.
class Calls {
public:
    std::function<void()> handler() {
        // Captures the shared state by value and not `this`, so a handler that runs after the
        // Calls object is gone still has valid memory.
        return [state = state_] {
            std::lock_guard guard(state->lock);
            // The time is read under the lock, so the entries are stored in ascending order and
            // the last one is the newest.
            state->times.push_back(Clock::now());
            state->changed.notify_all();
        };
    }
    // True once `count` calls have come, waiting at most `patience`.
    bool reach(std::size_t count, std::chrono::milliseconds patience = 5s) const {
        // The condition is tested before the first wait, so calls that came earlier count and
        // return at once. Expecting false costs the full patience when the test passes.
        std::unique_lock guard(state_->lock);
        return state_->changed.wait_for(guard, patience,
                                        [&] { return state_->times.size() >= count; });
    }
    std::size_t count() const {
        std::lock_guard guard(state_->lock);
        return state_->times.size();
    }
    // Needs at least one recorded call, since back() on an empty vector is undefined; the tests
    // assert reach(1) first.
    Clock::time_point last() const {
        std::lock_guard guard(state_->lock);
        return state_->times.back();
    }

private:
    struct State {
        mutable std::mutex lock;
        std::condition_variable changed;
        std::vector<Clock::time_point> times;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Used both for the watcher's timing and for the bounds in the tests, so that the two cannot drift
// apart.
constexpr std::chrono::milliseconds settle = 300ms;

// The rescan of an hour lies far beyond a test's run, so a change found with these values is not
// owed to the regular rescan. Tests about rescanning shorten it or force the fallback.
FolderWatcher::Timing quickTiming() {
    return {.latency = 50ms, .settle = settle, .rescan = 1h, .fallbackRescan = 150ms};
}

// The stream is a temporary, so the file is flushed and closed before the function returns. An
// existing file is cut to nothing first, and a failed write goes unreported.
void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A watched folder holding "a.pdf" and "sub/b.pdf", and a folder beside it.
struct Folders {
    // Must stay the first member: the two paths below are initialised from it, in the order of
    // declaration.
    testing::TemporaryFolder temporary;
    fs::path watched = temporary.path() / "Scans";
    fs::path outside = temporary.path() / "Elsewhere";

    Folders() {
        fs::create_directories(watched / "sub");
        fs::create_directories(outside);
        writeFile(watched / "a.pdf", "%PDF-a");
        writeFile(watched / "sub" / "b.pdf", "%PDF-b");
        writeFile(outside / "c.pdf", "%PDF-c");
    }
};

struct ChangeCase {
    const char* name;
    std::function<void(const Folders&)> change;
};

TEST(FolderWatcher, every_kind_of_change_below_the_folder_gives_one_call) {
    const std::vector<ChangeCase> cases = {
        {"a file created", [](const Folders& f) { writeFile(f.watched / "new.pdf", "x"); }},
        {"a file renamed",
         [](const Folders& f) { fs::rename(f.watched / "a.pdf", f.watched / "renamed.pdf"); }},
        {"a file moved in",
         [](const Folders& f) { fs::rename(f.outside / "c.pdf", f.watched / "c.pdf"); }},
        {"a file moved out",
         [](const Folders& f) { fs::rename(f.watched / "a.pdf", f.outside / "a.pdf"); }},
        {"a file removed", [](const Folders& f) { fs::remove(f.watched / "a.pdf"); }},
        {"a file rewritten", [](const Folders& f) { writeFile(f.watched / "a.pdf", "%PDF-2"); }},
        {"an attribute changed",
         [](const Folders& f) { fs::permissions(f.watched / "a.pdf", fs::perms::owner_read); }},
        {"a file created in a sub-folder",
         [](const Folders& f) { writeFile(f.watched / "sub" / "new.pdf", "x"); }},
        {"a folder moved in", [](const Folders& f) { fs::rename(f.outside, f.watched / "moved"); }},
    };
    // Folders, calls and watcher are new for each case, since several cases rename, move or remove
    // the same "a.pdf".
    for (const ChangeCase& item : cases) {
        SCOPED_TRACE(item.name);
        const Folders folders;
        Calls calls;
        FolderWatcher watcher({folders.watched.string()}, quickTiming(), calls.handler());
        // Taken before the change, so the call cannot fall short of the bound merely because the
        // change itself took time.
        const Clock::time_point changedAt = Clock::now();
        item.change(folders);
        ASSERT_TRUE(calls.reach(1));
        EXPECT_GE(calls.last() - changedAt, settle);
        // Waits 500 ms, longer than one settling time, so a second call caused by the same change
        // would show up here.
        EXPECT_FALSE(calls.reach(2, settle + 200ms));
    }
}

TEST(FolderWatcher, files_there_before_the_start_and_an_unchanged_folder_give_no_call) {
    const Folders folders;
    Calls calls;
    FolderWatcher::Timing timing = quickTiming();
    timing.rescan = 100ms; // the rescan finds nothing new either
    FolderWatcher watcher({folders.watched.string()}, timing, calls.handler());
    // 800 ms leaves room for several rescans of 100 ms and for the settling time after the first
    // of them.
    EXPECT_FALSE(calls.reach(1, 800ms));
}

TEST(FolderWatcher, without_folders_it_never_calls_and_stopping_does_nothing) {
    Calls calls;
    FolderWatcher watcher({}, quickTiming(), calls.handler());
    watcher.stop();
    // The second stop, and the destructor after it, must cope with a watcher that has already
    // stopped.
    watcher.stop();
    EXPECT_FALSE(calls.reach(1, 400ms));
}

TEST(FolderWatcher, a_file_written_slowly_gives_one_call_after_the_last_write) {
    const Folders folders;
    Calls calls;
    // Well above the pause between writes, so that a busy machine cannot split them.
    FolderWatcher::Timing timing = quickTiming();
    timing.settle = 700ms;
    FolderWatcher watcher({folders.watched.string()}, timing, calls.handler());
    std::ofstream file(folders.watched / "scan.pdf", std::ios::binary);
    for (int chunk = 0; chunk < 8; ++chunk) {
        // Flushing hands each chunk to the system at once. The eight pauses take about 800 ms, so
        // a call 700 ms after the first write would come before `lastWrite` and fail the bound
        // below.
        file << std::string(4096, 'x') << std::flush;
        std::this_thread::sleep_for(100ms);
    }
    const Clock::time_point lastWrite = Clock::now();
    file.close();
    ASSERT_TRUE(calls.reach(1));
    EXPECT_GE(calls.last() - lastWrite, timing.settle - 50ms);
    EXPECT_FALSE(calls.reach(2, timing.settle + 200ms));
}

TEST(FolderWatcher, changes_further_apart_than_the_settling_time_give_a_call_each) {
    const Folders folders;
    Calls calls;
    FolderWatcher watcher({folders.watched.string()}, quickTiming(), calls.handler());
    writeFile(folders.watched / "one.pdf", "1");
    ASSERT_TRUE(calls.reach(1));
    // Keeps the second change clear of the first call, so the two cannot be merged into one.
    std::this_thread::sleep_for(200ms);
    writeFile(folders.watched / "two.pdf", "2");
    EXPECT_TRUE(calls.reach(2));
}

TEST(FolderWatcher, a_folder_made_after_the_start_is_watched_too) {
    const Folders folders;
    Calls calls;
    FolderWatcher watcher({folders.watched.string()}, quickTiming(), calls.handler());
    // Two levels appear almost together, so a watch set on "2026" may come too late to see "May"
    // being made. The receipt is noticed at once only if the watcher also looks inside new
    // folders.
    fs::create_directories(folders.watched / "2026" / "May");
    ASSERT_TRUE(calls.reach(1));
    writeFile(folders.watched / "2026" / "May" / "receipt.pdf", "x");
    ASSERT_TRUE(calls.reach(2));
    // A folder moved out is no longer watched: its changes are not ours.
    fs::rename(folders.watched / "2026", folders.outside / "2026");
    // The move has to be reported before the next write, or that write could hide in the same
    // call.
    ASSERT_TRUE(calls.reach(3));
    writeFile(folders.outside / "2026" / "May" / "later.pdf", "x");
    EXPECT_FALSE(calls.reach(4, settle + 300ms));
}

TEST(FolderWatcher, a_change_just_before_stopping_still_calls_once_and_later_ones_never) {
    const Folders folders;
    Calls calls;
    {
        FolderWatcher watcher({folders.watched.string()}, quickTiming(), calls.handler());
        writeFile(folders.watched / "last.pdf", "x");
        // Longer than the latency of 50 ms but shorter than the settling time of 300 ms, so stop()
        // meets a change that is noticed but not yet reported.
        std::this_thread::sleep_for(100ms);
        watcher.stop();
        watcher.stop();
        writeFile(folders.watched / "after.pdf", "x");
    }
    EXPECT_TRUE(calls.reach(1));
    EXPECT_FALSE(calls.reach(2, settle + 300ms));
}

TEST(FolderWatcher, survives_the_folder_being_removed_and_made_again) {
    const Folders folders;
    Calls calls;
    FolderWatcher watcher({folders.watched.string()}, quickTiming(), calls.handler());
    fs::remove_all(folders.watched);
    // Waiting here keeps the removal and the new folder from settling into one call.
    ASSERT_TRUE(calls.reach(1));

    fs::create_directories(folders.watched);
    writeFile(folders.watched / "back.pdf", "x");
    ASSERT_TRUE(calls.reach(2));
    // Watched by the kernel again, not only rescanned: a change inside a new
    // sub-folder is seen too.
    fs::create_directories(folders.watched / "deeper");
    writeFile(folders.watched / "deeper" / "again.pdf", "x");
    EXPECT_TRUE(calls.reach(3));
}

TEST(FolderWatcher, a_folder_moved_away_is_left_and_its_path_watched_again) {
    const Folders folders;
    Calls calls;
    FolderWatcher watcher({folders.watched.string()}, quickTiming(), calls.handler());
    // Lies in the same temporary folder, so the rename keeps the folder's identity, and a kernel
    // watch left on it would go on reporting.
    const fs::path away = folders.temporary.path() / "Away";
    fs::rename(folders.watched, away);
    ASSERT_TRUE(calls.reach(1));
    writeFile(away / "not-ours.pdf", "x");
    EXPECT_FALSE(calls.reach(2, settle + 300ms));
    fs::create_directories(folders.watched);
    EXPECT_TRUE(calls.reach(2));
}

TEST(FolderWatcher, beyond_the_watch_limit_the_rescan_finds_changes) {
    const Folders folders;
    Calls calls;
    FolderWatcher::Timing timing = quickTiming();
    timing.watchLimit = 1; // the folder itself, not "sub"
    FolderWatcher watcher({folders.watched.string()}, timing, calls.handler());
    // Running on rescans is not a change in itself: 400 ms passes at least one fallback rescan of
    // 150 ms without a call.
    EXPECT_FALSE(calls.reach(1, 400ms));
    writeFile(folders.watched / "sub" / "unwatched.pdf", "x");
    EXPECT_TRUE(calls.reach(1));
    // 700 ms spans several fallback rescans, so a change found once must not be reported again by
    // the next one.
    EXPECT_FALSE(calls.reach(2, settle + 400ms));
}

TEST(FolderWatcher, link_loops_and_unreadable_folders_below_do_not_trap_it) {
    const Folders folders;
    // "loop" leads back to its own ancestor and "up" to the parent of the watched folder, so a
    // walk that followed links would descend again and again and also reach "Elsewhere".
    fs::create_directory_symlink(folders.watched, folders.watched / "sub" / "loop");
    fs::create_directory_symlink(folders.temporary.path(), folders.watched / "up");
    fs::create_directories(folders.watched / "closed" / "inner");
    // Comes after "inner" is made, as an ordinary user can neither list the folder nor create
    // anything in it from here on.
    fs::permissions(folders.watched / "closed", fs::perms::none);
    Calls calls;
    FolderWatcher::Timing timing = quickTiming();
    timing.rescan = 100ms;
    {
        FolderWatcher watcher({folders.watched.string()}, timing, calls.handler());
        EXPECT_FALSE(calls.reach(1, 500ms));
        // Reached only through a link: not below the folder.
        writeFile(folders.outside / "through-the-link.pdf", "x");
        EXPECT_FALSE(calls.reach(1, settle + 200ms));
        writeFile(folders.watched / "sub" / "real.pdf", "x");
        EXPECT_TRUE(calls.reach(1));
    }
    // Restored so that the temporary folder can be deleted. The block above uses EXPECT and not
    // ASSERT, so a failed check still gets here.
    fs::permissions(folders.watched / "closed", fs::perms::owner_all);
}

TEST(FolderWatcher, a_failing_handler_does_not_stop_the_watching) {
    const Folders folders;
    Calls calls;
    auto record = calls.handler();
    FolderWatcher watcher({folders.watched.string()}, quickTiming(), [record] {
        // Records before throwing, so the failing call is counted too; the second call then shows
        // that the exception did not end the watching.
        record();
        throw std::runtime_error("the scan failed");
    });
    writeFile(folders.watched / "one.pdf", "1");
    ASSERT_TRUE(calls.reach(1));
    writeFile(folders.watched / "two.pdf", "2");
    EXPECT_TRUE(calls.reach(2));
}

} // namespace folder_watcher_test
} // namespace rz
