/*
 * Checks that memory freed after keepHeapForReuse() stays with the process, by counting the page
 * faults of a second round of equal allocations.
 */
#include "core/HeapReuse.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
#define RZ_HEAP_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RZ_HEAP_TEST_SANITIZED 1
#endif
#endif

namespace rz {
namespace heap_reuse_test {

// Minor and major faults of the whole process since its start, so only differences mean anything.
long faultsSoFar() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

TEST(HeapReuse, memory_freed_is_taken_again_without_fresh_faults) {
#ifdef RZ_HEAP_TEST_SANITIZED
    GTEST_SKIP() << "the sanitizer's allocator keeps freed memory aside on purpose";
#else
    keepHeapForReuse();
    // Blocks of several sizes, as a task's rows and files come: the second
    // round must find the first round's pages.
    constexpr std::size_t sizes[] = {200'000, 1'500'000, 6'000'000};
    for (int round = 0; round < 2; ++round) {
        const long before = faultsSoFar();
        std::size_t pages = 0;
        for (const std::size_t size : sizes) {
            void* block = std::malloc(size);
            ASSERT_NE(block, nullptr);
            // Writing to every page forces it to be mapped; malloc alone would cause few faults.
            std::memset(block, round + 1, size);
            std::free(block);
            pages += size / 4096;
        }
        if (round == 1) {
            // A round covers 48 + 366 + 1,464 = 1,878 pages, so fewer than 234 faults are allowed.
            EXPECT_LT(faultsSoFar() - before, static_cast<long>(pages / 8));
        }
    }
#endif
}

} // namespace heap_reuse_test
} // namespace rz
