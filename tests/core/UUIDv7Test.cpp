/*
 * Checks the identifiers built from a time and random bytes: their shape, the time at their front
 * and their order as text. Two fixed byte sources take the place of the random one where an exact
 * result is needed. The other tests use the default source and check only what holds for any
 * random bytes.
 */
#include "core/UUIDv7.h"

#include <gtest/gtest.h>
#include <set>

namespace rz {
namespace u_u_i_dv7_test {

using namespace std::chrono;

// With zero bits, what remains in the id is the time, the version and the variant, so whole ids
// can be compared.
class ZeroBits final : public RandomByteSource {
public:
    std::uint8_t nextByte() override { return 0; }
};

// With all bits set, a random bit that spills into the version or variant would change them.
class OnesBits final : public RandomByteSource {
public:
    std::uint8_t nextByte() override { return 0xFF; }
};

Instant at(std::int64_t nanoseconds) {
    return Instant(std::chrono::nanoseconds(nanoseconds));
}

TEST(UUIDv7, ids_have_the_version_7_shape) {
    const std::string hexDigits = "0123456789abcdef";
    for (int i = 0; i < 200; ++i) {
        // Adding up to 199 nanoseconds stays within one millisecond, so only the random part
        // varies between these ids.
        std::string id = UUIDv7::make(at(1'735'689'600'123'000'000LL + i));
        ASSERT_EQ(id.size(), 36u);
        for (std::size_t p = 0; p < id.size(); ++p) {
            // The hyphens separate groups of 8, 4, 4, 4 and 12 digits.
            if (p == 8 || p == 13 || p == 18 || p == 23) {
                EXPECT_EQ(id[p], '-') << id;
            } else {
                EXPECT_NE(hexDigits.find(id[p]), std::string::npos) << id;
            }
        }
        EXPECT_EQ(id[14], '7') << id;
        // The variant fixes the top two bits of this digit to 10 and leaves two random ones, hence
        // 8, 9, a or b.
        EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
    }
}

TEST(UUIDv7, time_is_whole_milliseconds_rounded_down_and_never_before_1970) {
    ZeroBits zero;
    struct Case {
        std::int64_t nanoseconds;
        const char* id;
    } cases[] = {
        {0, "00000000-0000-7000-8000-000000000000"},
        {-5'000'000'000LL, "00000000-0000-7000-8000-000000000000"},
        {1'999'900, "00000000-0001-7000-8000-000000000000"},
        {1'735'689'600'123'000'000LL, "01941f29-7c7b-7000-8000-000000000000"},
    };
    for (const auto& c : cases) {
        // 1,999,900 ns is 1.9999 ms and counts as 1, and five seconds before 1970 gives the same
        // id as 0.
        EXPECT_EQ(UUIDv7::make(at(c.nanoseconds), zero), c.id) << c.nanoseconds;
    }
    OnesBits ones;
    // The version digit stays 7 before fff, and the variant bits 10 followed by ones make the b of
    // bfff.
    EXPECT_EQ(UUIDv7::make(at(0), ones), "00000000-0000-7fff-bfff-ffffffffffff");
}

TEST(UUIDv7, later_milliseconds_sort_after_earlier_ones_and_ids_differ) {
    std::set<std::string> seen;
    std::string previous;
    for (std::int64_t ms = 1'700'000'000'000LL; ms < 1'700'000'000'300LL; ++ms) {
        std::string id = UUIDv7::make(at(ms * 1'000'000));
        // Comparing text is enough, because the time comes first, in lower-case digits of fixed
        // width. The empty `previous` sorts before the first id.
        EXPECT_GT(id, previous);
        EXPECT_TRUE(seen.insert(id).second);
        previous = id;
    }
    // Both ids carry the same millisecond, so only the random bits can tell them apart.
    EXPECT_NE(UUIDv7::make(at(0)), UUIDv7::make(at(0)));
}

} // namespace u_u_i_dv7_test
} // namespace rz
