#include "bundle/HelperThread.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <iterator>
#include <gtest/gtest.h>
#include <mutex>
#include <sched.h>
#include <set>
#include <thread>
#include <vector>

namespace rz {
namespace helper_thread_test {

// Every task starts at once, however many are running, as with threads of
// their own: a helper may wait for another helper started after it. Threads
// kept from earlier tasks take the later ones.
TEST(HelperThread, every_task_runs_beside_the_others_on_kept_threads) {
    const auto threadsOfTheProcess = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                             std::filesystem::directory_iterator());
    };
    std::ptrdiff_t threadsAfterFirst = 0;
    for (const int round : {0, 1}) {
        constexpr int tasks = 6;
        std::mutex mutex;
        std::condition_variable changed;
        int started = 0;
        bool allMet = true;
        std::set<std::thread::id> used;
        {
            std::vector<HelperThread> helpers;
            for (int i = 0; i < tasks; ++i) {
                helpers.emplace_back([&] {
                    std::unique_lock lock(mutex);
                    ++started;
                    used.insert(std::this_thread::get_id());
                    changed.notify_all();
                    // Each waits until all have started: a task left queued
                    // behind another would keep them all waiting.
                    if (!changed.wait_for(lock, std::chrono::seconds(20),
                                          [&] { return started == tasks; })) {
                        allMet = false;
                    }
                });
            }
            for (HelperThread& helper : helpers) {
                helper.join();
                EXPECT_FALSE(helper.joinable());
            }
        }
        EXPECT_TRUE(allMet) << round;
        EXPECT_EQ(used.size(), static_cast<std::size_t>(tasks)) << round;
        EXPECT_FALSE(used.contains(std::this_thread::get_id()));
        // The second round's tasks go to the threads the first one left idle.
        if (round == 0) {
            threadsAfterFirst = threadsOfTheProcess();
            EXPECT_GE(threadsAfterFirst, tasks + 1);
        } else {
            EXPECT_EQ(threadsOfTheProcess(), threadsAfterFirst);
        }
    }
}

// A kept thread runs each task on the processors of the thread that started
// it, as a new thread would.
TEST(HelperThread, a_task_runs_on_the_processors_of_its_starter) {
    cpu_set_t before;
    CPU_ZERO(&before);
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    const auto processorsOfATask = [] {
        cpu_set_t seen;
        CPU_ZERO(&seen);
        HelperThread([&] { sched_getaffinity(0, sizeof seen, &seen); }).join();
        return seen;
    };
    int first = 0;
    while (!CPU_ISSET(first, &before)) {
        ++first;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    cpu_set_t seen = processorsOfATask();
    EXPECT_TRUE(CPU_EQUAL(&seen, &one));
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
    seen = processorsOfATask();
    EXPECT_TRUE(CPU_EQUAL(&seen, &before));
}

} // namespace helper_thread_test
} // namespace rz
