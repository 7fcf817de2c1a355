#include "bundle/SpreadWork.h"

#include <atomic>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace rz {
namespace spread_work_test {

TEST(SpreadWork, every_item_is_worked_once_and_failures_keep_their_place) {
    for (const unsigned helpers : {0u, 1u, 3u, 16u}) {
        std::vector<std::atomic<int>> runs(200);
        std::atomic<int> midway{0};
        SpreadWork work(
            runs.size(),
            [&](std::size_t i) {
                ++runs[i];
                if (i % 50 == 7) {
                    throw std::runtime_error("item " + std::to_string(i));
                }
            },
            helpers);
        ++midway; // the caller is free while the helpers work
        const auto failures = work.finish();
        ASSERT_EQ(failures.size(), runs.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].load(), 1) << i << " with " << helpers;
            if (i % 50 == 7) {
                ASSERT_TRUE(failures[i]) << i;
                try {
                    std::rethrow_exception(failures[i]);
                } catch (const std::runtime_error& error) {
                    EXPECT_EQ(std::string(error.what()), "item " + std::to_string(i));
                }
            } else {
                EXPECT_FALSE(failures[i]) << i;
            }
        }
    }
}

// Work another part of the caller waits for goes ahead of the items: given
// at the start, it is done before any item begins on one thread; handed over
// while items remain, it is done once, by a helper or by finish().
TEST(SpreadWork, tasks_handed_first_go_before_the_items_not_yet_begun) {
    for (const unsigned helpers : {0u, 1u, 3u}) {
        std::atomic<int> clock{0};
        std::atomic<int> firstAt{-1};
        std::atomic<int> secondAt{-1};
        std::atomic<int> handedRuns{0};
        std::vector<int> itemAt(300, -1);
        std::deque<std::function<void()>> firsts;
        firsts.emplace_back([&] { firstAt = clock++; });
        firsts.emplace_back([&] { secondAt = clock++; });
        SpreadWork work(
            itemAt.size(), [&](std::size_t i) { itemAt[i] = clock++; }, helpers, std::move(firsts));
        for (int handed = 0; handed < 5; ++handed) {
            work.first([&] { ++handedRuns; });
        }
        const auto failures = work.finish();
        EXPECT_EQ(handedRuns.load(), 5) << helpers;
        EXPECT_GE(firstAt.load(), 0);
        EXPECT_GE(secondAt.load(), 0);
        for (const int at : itemAt) {
            ASSERT_GE(at, 0) << helpers;
            if (helpers <= 1) {
                EXPECT_GT(at, firstAt.load());
                EXPECT_GT(at, secondAt.load());
            }
        }
    }
}

TEST(SpreadWork, once_by_either_is_done_once_whoever_comes_first) {
    for (int round = 0; round < 50; ++round) {
        std::atomic<int> runs{0};
        OnceByEither once([&] { ++runs; });
        SpreadWork helpers(
            4, [&](std::size_t) { once.run(); }, 4);
        once.run();
        once.wait();
        EXPECT_EQ(runs.load(), 1);
        helpers.finish();
        EXPECT_EQ(runs.load(), 1);
    }
}

TEST(SpreadWork, once_by_either_that_fails_still_lets_its_waiters_go) {
    OnceByEither once([] { throw std::runtime_error("cannot"); });
    std::thread other([&] { EXPECT_THROW(once.run(), std::runtime_error); });
    other.join();
    // Would wait for ever if the failed work had not been marked done.
    once.wait();
    once.run();
}

TEST(SpreadWork, work_left_unfinished_stops_and_waits_for_its_helpers) {
    std::atomic<int> started{0};
    {
        SpreadWork work(
            10'000, [&](std::size_t) { ++started; }, 4);
        // Leaves without finish(), as when the caller fails meanwhile.
    }
    const int seen = started.load();
    EXPECT_LE(seen, 10'000);
    EXPECT_EQ(started.load(), seen); // nothing runs after the work is gone
}

// A process held to fewer processors than the machine has (a pinned job, a
// container's share) starts no more helpers than it can run beside itself.
TEST(SpreadWork, helpers_follow_the_processors_this_thread_may_use) {
    cpu_set_t before;
    CPU_ZERO(&before);
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    int first = 0;
    while (!CPU_ISSET(first, &before)) {
        ++first;
    }
    int second = first + 1;
    while (second < CPU_SETSIZE && !CPU_ISSET(second, &before)) {
        ++second;
    }
    const auto holdTo = [](std::initializer_list<int> cpus) {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (const int cpu : cpus) {
            CPU_SET(cpu, &set);
        }
        return sched_setaffinity(0, sizeof set, &set) == 0;
    };
    if (holdTo({first})) {
        EXPECT_EQ(SpreadWork::processors(), 1u);
        EXPECT_EQ(SpreadWork::helpersBeside(3), 0u);
    }
    if (second < CPU_SETSIZE && holdTo({first, second})) {
        EXPECT_EQ(SpreadWork::processors(), 2u);
        EXPECT_EQ(SpreadWork::helpersBeside(3), 1u);
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(SpreadWork::processors(), static_cast<unsigned>(CPU_COUNT(&before)));
}

} // namespace spread_work_test
} // namespace rz
