/*
 * Checks who may take the lock.json of a store folder, when a holder counts as gone, and what the
 * file says. The tests up to the description of a busy lock mostly pass made-up identities and a
 * fixed time, so that ages are exact; the last three use child processes, whose ids are really
 * alive or dead. Those children and the parent keep in step through tellParent, awaitChild,
 * tellChild and awaitParent. In every case the state under test is the one file in the folder,
 * which tests also write by hand or read as raw text.
 */
#include "store/StoreLock.h"

#include "ChildProcess.h"
#include "records/DatabaseTimestamp.h"
#include "support/TemporaryFolder.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace rz {
namespace store_lock_test {

using namespace std::chrono_literals;
using StoreLock::Holder;
using StoreLock::Identity;

Instant now() {
    return Instant(std::chrono::seconds(1740821400)); // 2025-03-01T09:30:00Z
}

// The process that takes the lock in most tests. Its id is made up, so tests that depend on a live
// holder use getpid() instead.
const Identity me{"c0ffee00c0ffee00c0ffee00", "studio", 4242};

std::string fileText(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

void writeText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Writes a lock as another program would have left it, without going through acquire. The texts
// are put in unescaped, so they must hold no quotes or backslashes.
void writeHolder(const std::filesystem::path& folder, const std::string& computer,
                 const std::string& host, std::int64_t pid, Instant at,
                 const std::string& token = "t0") {
    std::ostringstream text;
    text << R"({"at":")" << DatabaseTimestamp::recordText(at) << R"(","computer":")" << computer
         << R"(","host":")" << host << R"(","pid":)" << pid << R"(,"token":")" << token << "\"}";
    writeText(folder / "lock.json", text.str());
}

// A process id that no process holds: a child that has exited and been reaped.
std::int32_t deadPid() {
    testing::ChildProcess child([](testing::ChildProcess&) { return 0; });
    const auto pid = child.pid();
    // Until it is waited for, a child that has exited still keeps its process id, and the id would
    // not count as free.
    child.wait();
    return static_cast<std::int32_t>(pid);
}

// Tries to take the lock as `me` and returns the refusal, or no value when the take succeeded. A
// success has an effect: the folder is locked by `me` afterwards. Errors of the file system are
// not caught here.
std::optional<StoreLock::Failure> busyOf(const std::filesystem::path& folder, Instant at,
                                         bool force = false) {
    try {
        StoreLock::acquire(folder, at, force, me);
    } catch (const StoreLock::Failure& failure) {
        return failure;
    }
    return std::nullopt;
}

TEST(StoreLockTest, a_free_folder_is_taken_and_the_file_reads_back_as_the_holder_written) {
    testing::TemporaryFolder folder;
    const Holder written = StoreLock::acquire(folder.path(), now() + 750ms, false, me);
    EXPECT_EQ(written.host, "studio");
    EXPECT_EQ(written.pid, 4242);
    EXPECT_EQ(written.computer, me.computer);
    // The take happens at 09:30:00.750 and the holder returned already says 09:30:00. It therefore
    // equals what read() gets from the file, which keeps whole seconds.
    EXPECT_EQ(written.at, now()) << "the fraction of the second is dropped";
    EXPECT_EQ(written.token.size(), 32u);
    EXPECT_EQ(StoreLock::read(folder.path()), written);
    // The exact bytes are fixed here: keys in alphabetical order, no spaces, the process id as a
    // bare number. Another order or spacing would fail even though it is the same JSON.
    EXPECT_EQ(fileText(folder.path() / "lock.json"),
              R"({"at":"2025-03-01T09:30:00Z","computer":"c0ffee00c0ffee00c0ffee00",)"
              R"("host":"studio","pid":4242,"token":")" +
                  written.token + "\"}");
}

TEST(StoreLockTest, slashes_in_the_host_name_are_written_escaped_and_read_back) {
    testing::TemporaryFolder folder;
    Identity slashed = me;
    slashed.host = "a/b";
    StoreLock::acquire(folder.path(), now(), false, slashed);
    // The raw text is searched because a JSON reader gives "a/b" for both spellings, so reading
    // back alone could not tell whether the slash was escaped.
    EXPECT_NE(fileText(folder.path() / "lock.json").find(R"("host":"a\/b")"), std::string::npos);
    EXPECT_EQ(StoreLock::read(folder.path())->host, "a/b");
}

// One lock found in the folder and whether an unforced take is refused. The age is subtracted from
// now(), so a negative one puts the lock in the future.
struct ExistingLock {
    const char* name;
    std::string computer;
    std::int32_t pid;
    std::chrono::seconds age;
    bool busy;
};

TEST(StoreLockTest, an_existing_lock_blocks_only_while_recent_and_held_by_someone_else) {
    const std::int32_t gone = deadPid();
    // The test's own process is certain to be alive during the cases, and it is a different holder
    // from `me` with its id 4242.
    const auto alive = static_cast<std::int32_t>(::getpid());
    const std::string other = "0123456789ab0123456789ab";
    // A lock of another computer blocks at 299 s and is free at 300 s; its process id is not
    // consulted, so even a dead one blocks when recent. On this computer a dead process, or an id
    // of 0 or less, frees the lock at once, while a live one holds it until 300 s. The taker's own
    // lock does not block at any of the ages tried.
    const std::vector<ExistingLock> cases{
        {"another computer, 299 s ago", other, alive, 299s, true},
        {"another computer, 300 s ago", other, alive, 300s, false},
        {"another computer, in the future", other, gone, -3600s, true},
        {"another computer whose pid is ours", other, me.pid, 10s, true},
        {"no computer named, same host", "", alive, 10s, true},
        {"this computer, live process, 10 s ago", me.computer, alive, 10s, true},
        {"this computer, live process, 300 s ago", me.computer, alive, 300s, false},
        {"this computer, process gone, 10 s ago", me.computer, gone, 10s, false},
        {"this computer, process id 0", me.computer, 0, 10s, false},
        {"this computer, process id -1", me.computer, -1, 10s, false},
        {"this process, 10 s ago", me.computer, me.pid, 10s, false},
        {"this process, a day ago", me.computer, me.pid, 86400s, false},
        {"this process, in the future", me.computer, me.pid, -60s, false},
    };
    for (const auto& lock : cases) {
        SCOPED_TRACE(lock.name);
        testing::TemporaryFolder folder;
        writeHolder(folder.path(), lock.computer, "studio", lock.pid, now() - lock.age);
        // Kept from before the attempt, so that a refusal can be shown to leave the file as it
        // was.
        const auto before = StoreLock::read(folder.path());
        ASSERT_TRUE(before);
        const auto failure = busyOf(folder.path(), now());
        EXPECT_EQ(failure.has_value(), lock.busy);
        if (failure) {
            EXPECT_EQ(failure->holder(), *before);
            EXPECT_EQ(StoreLock::read(folder.path()), before) << "a refused take writes nothing";
        } else {
            EXPECT_EQ(StoreLock::read(folder.path())->pid, me.pid);
        }
        // A refused case still has the other holder here, while in the rest `me` already holds the
        // lock; force has to work from both.
        EXPECT_FALSE(busyOf(folder.path(), now(), true)) << "a forced take always succeeds";
        EXPECT_EQ(StoreLock::read(folder.path())->pid, me.pid);
    }
    testing::TemporaryFolder folder;
    // Opening a pipe for reading normally waits for a writer. There is none, so a plain open would
    // hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((folder.path() / "lock.json").c_str(), 0600), 0);
    EXPECT_FALSE(StoreLock::read(folder.path())) << "a pipe is read as no lock, without blocking";
}

TEST(StoreLockTest, taking_our_own_lock_again_keeps_its_token_and_a_forced_take_makes_a_new_one) {
    testing::TemporaryFolder folder;
    const Holder first = StoreLock::acquire(folder.path(), now(), false, me);
    const Holder again = StoreLock::acquire(folder.path(), now() + 5s, false, me);
    EXPECT_EQ(again.token, first.token);
    EXPECT_EQ(again.at, now() + 5s);
    // Force replaces the token even though the holder is the same process, where the plain take
    // before it kept the token and only moved the time.
    const Holder forced = StoreLock::acquire(folder.path(), now() + 6s, true, me);
    EXPECT_NE(forced.token, first.token);
}

TEST(StoreLockTest, a_file_that_is_no_holder_never_blocks) {
    // From nothing at all to near misses: no time, a time with a fraction, a process id given as
    // text, and a number far too large for a process id. Each must read as no lock, or a spoiled
    // file would keep the store shut.
    for (const std::string text : {"", "{}", "not json", "[1,2]", R"({"host":"x","pid":1})",
                                   R"({"at":"2025-03-01T09:30:00.5Z","host":"x","pid":1})",
                                   R"({"at":"2025-03-01T09:30:00Z","host":"x","pid":"1"})",
                                   R"({"at":"2025-03-01T09:30:00Z","host":"x","pid":1e99})"}) {
        SCOPED_TRACE(text);
        testing::TemporaryFolder folder;
        writeText(folder.path() / "lock.json", text);
        EXPECT_FALSE(StoreLock::read(folder.path()));
        EXPECT_FALSE(busyOf(folder.path(), now()));
        EXPECT_EQ(StoreLock::read(folder.path())->pid, me.pid);
    }
}

TEST(StoreLockTest, a_lock_file_that_cannot_be_written_is_an_error) {
    testing::TemporaryFolder folder;
    // The folder is not created on the way. The error is that of the file system, because
    // StoreLock::Failure would say that someone else holds the lock.
    EXPECT_THROW(StoreLock::acquire(folder.path() / "missing", now(), false, me),
                 std::filesystem::filesystem_error);
}

TEST(StoreLockTest, release_removes_only_a_file_naming_this_process) {
    struct Case {
        const char* name;
        std::string computer;
        std::int32_t pid;
        bool removed;
    };
    // Computer and process id must both match: each of the last two cases changes just one of
    // them, and the file stays.
    for (const Case& lock : std::vector<Case>{{"this process", me.computer, me.pid, true},
                                              {"another process", me.computer, 1, false},
                                              {"another computer", "other", me.pid, false}}) {
        SCOPED_TRACE(lock.name);
        testing::TemporaryFolder folder;
        writeHolder(folder.path(), lock.computer, "studio", lock.pid, now());
        StoreLock::release(folder.path(), me);
        EXPECT_EQ(!std::filesystem::exists(folder.path() / "lock.json"), lock.removed);
    }
    testing::TemporaryFolder empty;
    // Releasing where there is no lock file, or not even a folder, passes quietly, so a caller
    // need not check first.
    EXPECT_NO_THROW(StoreLock::release(empty.path(), me));
    EXPECT_NO_THROW(StoreLock::release(empty.path() / "missing"));
}

TEST(StoreLockTest, a_heartbeat_refreshes_only_the_lock_it_was_given) {
    testing::TemporaryFolder folder;
    const Holder held = StoreLock::acquire(folder.path(), now(), false, me);
    EXPECT_EQ(StoreLock::heartbeat(folder.path(), now() + 30s, held),
              StoreLock::Heartbeat::refreshed);
    EXPECT_EQ(StoreLock::read(folder.path())->at, now() + 30s);
    EXPECT_EQ(StoreLock::read(folder.path())->token, held.token);

    // Same process id and host name as the first holder, but another computer. Forced, because the
    // lock was refreshed ten seconds before and would still block.
    const Identity intruder{"0123456789ab0123456789ab", "studio", me.pid};
    const Holder theirs = StoreLock::acquire(folder.path(), now() + 40s, true, intruder);
    EXPECT_EQ(StoreLock::heartbeat(folder.path(), now() + 60s, held),
              StoreLock::Heartbeat::takenOver);
    EXPECT_EQ(StoreLock::read(folder.path()), theirs) << "the new holder is not overwritten";

    std::filesystem::remove(folder.path() / "lock.json");
    // A deleted lock counts as taken over too, and the heartbeat must not write the file again:
    // the holder no longer knows that the store is its own.
    EXPECT_EQ(StoreLock::heartbeat(folder.path(), now() + 90s, held),
              StoreLock::Heartbeat::takenOver);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "lock.json"));
}

TEST(StoreLockTest, the_busy_text_names_the_holder_and_the_time_in_this_computers_zone) {
    // The text behind getenv's pointer may change with the next setenv, so it is copied.
    // Afterwards `saved` serves only to tell whether the variable was set.
    const char* saved = std::getenv("TZ");
    const std::string previous = saved ? saved : "";
    ::setenv("TZ", "Europe/Paris", 1);
    ::tzset();
    // 09:30 UTC is 10:30 in Paris on 1 March, which is the time both texts must show. This holder
    // does not name the present computer, so the first text gives the host.
    Holder holder{"studio", 7, now(), "c", "t"};
    const std::string text = StoreLock::Failure::busy(holder).description();
    // Another program of this computer is no other computer.
    holder.computer = StoreLock::Identity::current().computer;
    const std::string here = StoreLock::Failure::busy(holder).description();
    // The zone is put back before the checks, from texts already made, and a variable that was not
    // set is removed instead of being left empty.
    saved ? ::setenv("TZ", previous.c_str(), 1) : ::unsetenv("TZ");
    // The zone is cached until asked again: later tests must see this one's end.
    ::tzset();
    EXPECT_EQ(text, "This store is open on studio (since 1 Mar 10:30). Rizozazez Zudur opens a "
                    "store on one computer at a time; close it there first.");
    EXPECT_EQ(here, "This store is open in another program on this computer (since 1 Mar 10:30). "
                    "Rizozazez Zudur opens a store in one place at a time; close it there first.");
}

// The real time, for the test that waits. The fixed now() would not let a lock grow old during a
// sleep.
Instant clock() {
    return std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
}

TEST(StoreLockTest, a_killed_holder_on_this_computer_frees_the_lock_at_once) {
    testing::TemporaryFolder folder;
    const Identity parent{me.computer, "studio", static_cast<std::int32_t>(::getpid())};
    testing::ChildProcess child([&](testing::ChildProcess& self) {
        // Asked inside the child, getpid() gives the child's id, so the lock names a process that
        // the parent can later kill.
        const Identity mine{me.computer, "studio", static_cast<std::int32_t>(::getpid())};
        StoreLock::acquire(folder.path(), now(), false, mine);
        self.tellParent();
        // The child stays here with the lock taken until it is killed; returning would end the
        // process and free the lock too early.
        self.awaitParent();
        return 0;
    });
    ASSERT_TRUE(child.awaitChild());
    EXPECT_TRUE(busyOf(folder.path(), now() + 10s)) << "the child is alive";
    try {
        StoreLock::acquire(folder.path(), now() + 10s, false, parent);
        ADD_FAILURE() << "taken from a live holder";
    } catch (const StoreLock::Failure& failure) {
        EXPECT_EQ(failure.holder().pid, child.pid());
    }
    EXPECT_EQ(child.kill(), -SIGKILL);
    // The lock is only 10 s old, the same age at which it was refused above. Only the death of its
    // holder can have freed it.
    const Holder taken = StoreLock::acquire(folder.path(), now() + 10s, false, parent);
    EXPECT_EQ(StoreLock::read(folder.path()), taken);
}

TEST(StoreLockTest, a_holder_that_sleeps_past_the_stale_time_finds_its_lock_taken_and_leaves_it) {
    testing::TemporaryFolder folder;
    // Passed to acquire in place of the usual limit, so that the test waits about a second instead
    // of 300.
    constexpr auto stale = 1s;
    const Identity parent{me.computer, "studio", static_cast<std::int32_t>(::getpid())};
    testing::ChildProcess child([&](testing::ChildProcess& self) {
        const Identity mine{me.computer, "studio", static_cast<std::int32_t>(::getpid())};
        const Holder held = StoreLock::acquire(folder.path(), clock(), false, mine, stale);
        self.tellParent();
        self.awaitParent(); // asleep while the parent waits out the stale time
        return static_cast<int>(StoreLock::heartbeat(folder.path(), clock(), held));
    });
    ASSERT_TRUE(child.awaitChild());
    // The usual limit is used here on purpose. The file drops fractions, so with 1 s a lock taken
    // at 10.95 and tried at 11.0 would already look a full second old.
    EXPECT_THROW(StoreLock::acquire(folder.path(), clock(), false, parent), StoreLock::Failure);
    // The child is still alive, so time alone frees the lock. Dropped fractions can only make it
    // look older, so 1.1 s is enough.
    std::this_thread::sleep_for(1100ms);
    const Holder taken = StoreLock::acquire(folder.path(), clock(), false, parent, stale);
    // Told only after the parent has the lock, so that the child's heartbeat meets the new holder.
    // Its result comes back as the exit status.
    child.tellChild();
    EXPECT_EQ(child.wait(), static_cast<int>(StoreLock::Heartbeat::takenOver));
    EXPECT_EQ(StoreLock::read(folder.path()), taken);
}

TEST(StoreLockTest, of_processes_racing_for_a_free_lock_exactly_one_takes_it) {
    testing::TemporaryFolder folder;
    std::vector<std::unique_ptr<testing::ChildProcess>> children;
    for (int i = 0; i < 8; ++i) {
        // Each child stops twice: once when ready and once when it has tried. They all use the
        // same now(), so no lock is stale for another child, and just the race decides.
        children.push_back(
            std::make_unique<testing::ChildProcess>([&](testing::ChildProcess& self) {
                const Identity mine{me.computer, "studio", static_cast<std::int32_t>(::getpid())};
                self.tellParent();
                self.awaitParent();
                int outcome = 0;
                try {
                    StoreLock::acquire(folder.path(), now(), false, mine);
                } catch (const StoreLock::Failure&) {
                    outcome = 1;
                }
                // A holder that has exited frees its lock: all stay alive
                // until every one has tried.
                self.tellParent();
                self.awaitParent();
                return outcome;
            }));
    }
    // All eight are ready before the first is told to go, which brings their attempts close
    // together.
    for (auto& child : children) {
        ASSERT_TRUE(child->awaitChild());
    }
    for (auto& child : children) {
        child->tellChild();
    }
    for (auto& child : children) {
        ASSERT_TRUE(child->awaitChild());
    }
    // Only now may the children exit, after each has reported its attempt. An early exit of the
    // winner would hand the lock to a late one and give two winners.
    for (auto& child : children) {
        child->tellChild();
    }
    int winners = 0;
    for (auto& child : children) {
        const int status = child->wait();
        // A status other than 0 or 1 means that a child ended in some other way, which must not
        // pass for a lost race.
        EXPECT_TRUE(status == 0 || status == 1) << status;
        winners += status == 0 ? 1 : 0;
    }
    EXPECT_EQ(winners, 1);
}

} // namespace store_lock_test
} // namespace rz
