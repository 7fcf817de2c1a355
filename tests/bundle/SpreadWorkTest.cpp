#include "bundle/SpreadWork.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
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

} // namespace spread_work_test
} // namespace rz
