/*
 * Takes large blocks, lets them go and takes again, comparing start addresses as integers, which
 * stay usable after a block is gone. The first test counts page faults around a write to a block
 * served a second time. The second holds two blocks at once, then asks for more than any earlier
 * block held.
 */
#include "bundle/SpareBlock.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace rz {
namespace spare_block_test {

constexpr std::size_t largePage = std::size_t{2} << 20;
constexpr std::size_t blockBytes = 3 * largePage + 12345;

// Counts for the whole process, so faults of other threads are included.
long faultsSoFar() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

TEST(SpareBlock, a_block_let_go_serves_the_next_taker_without_fresh_faults) {
    std::uintptr_t first = 0;
    {
        const auto block = takeSpareBlock(blockBytes);
        first = reinterpret_cast<std::uintptr_t>(block.get());
        EXPECT_EQ(first % largePage, 0u);
        std::memset(block.get(), 0x5A, blockBytes);
    }
    const auto again = takeSpareBlock(blockBytes - 1000);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(again.get()), first);
    // Read after the take, so only the write below is measured. The limit is 6,303,801 / 4096 / 8
    // = 192 faults, against about 1,539 pages touched.
    const long before = faultsSoFar();
    std::memset(again.get(), 0xA5, blockBytes - 1000);
    // Fresh memory would fault at least once per 4 KiB page.
    EXPECT_LT(faultsSoFar() - before, static_cast<long>(blockBytes / 4096 / 8));
}

TEST(SpareBlock, takers_at_once_get_blocks_of_their_own_and_larger_asks_get_new_memory) {
    const auto one = takeSpareBlock(blockBytes);
    const auto two = takeSpareBlock(blockBytes);
    ASSERT_NE(one.get(), two.get());
    std::memset(one.get(), 1, blockBytes);
    // Written after the first block is filled, so an overlap would leave 2 where the loop expects
    // 1.
    std::memset(two.get(), 2, blockBytes);
    for (std::size_t at = 0; at < blockBytes; at += 4096) {
        ASSERT_EQ(one[at], 1) << at;
        ASSERT_EQ(two[at], 2) << at;
    }
    std::uintptr_t kept = 0;
    {
        const auto small = takeSpareBlock(100);
        small[99] = 7;
        kept = reinterpret_cast<std::uintptr_t>(small.get());
    }
    // Far larger than anything let go so far: new memory, all of it usable.
    const std::size_t large = 4 * blockBytes;
    const auto bigger = takeSpareBlock(large);
    EXPECT_NE(reinterpret_cast<std::uintptr_t>(bigger.get()), kept);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bigger.get()) % largePage, 0u);
    std::memset(bigger.get(), 3, large);
    EXPECT_EQ(bigger[large - 1], 3);
}

} // namespace spare_block_test
} // namespace rz
