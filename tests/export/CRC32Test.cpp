/*
 * Checks the CRC-32 code against zlib's on the same pseudo-random bytes, first short runs at
 * shifting offsets, then long ones whole and in two pieces, and last on constant data and one
 * known value.
 */
#include "export/CRC32.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <span>
#include <vector>
#include <zlib.h>

namespace rz {
namespace crc32_test {

// zlib's bytewise CRC is the reference: every length around the folded
// blocks' edges, at every alignment, and continued over pieces.
TEST(CRC32, matches_zlib_at_every_length_alignment_and_split) {
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(57);
    std::vector<std::uint8_t> bytes(70'000);
    for (std::uint8_t& byte : bytes) {
        byte = static_cast<std::uint8_t>(random());
    }
    const auto zlib = [](std::uint32_t crc, std::span<const std::uint8_t> data) {
        return static_cast<std::uint32_t>(::crc32_z(crc, data.data(), data.size()));
    };
    for (std::size_t offset = 0; offset < 16; ++offset) {
        for (std::size_t length = 0; length <= 300; ++length) {
            const auto data = std::span<const std::uint8_t>(bytes).subspan(offset, length);
            ASSERT_EQ(CRC32::of(data), zlib(0, data)) << offset << " " << length;
        }
    }
    for (const std::size_t length : {1023u, 4096u, 17'242u, 65'536u, 69'999u}) {
        const auto data = std::span<const std::uint8_t>(bytes).first(length);
        const std::uint32_t whole = zlib(0, data);
        EXPECT_EQ(CRC32::of(data), whole) << length;
        // The largest split, 1000, must stay below the shortest length, 1023, or first() would
        // reach past the data.
        for (const std::size_t split : {1u, 63u, 64u, 100u, 1000u}) {
            EXPECT_EQ(CRC32::update(CRC32::of(data.first(split)), data.subspan(split)), whole)
                << length << " split at " << split;
        }
    }
    const std::vector<std::uint8_t> zeros(4096, 0);
    const std::vector<std::uint8_t> ones(4096, 0xFF);
    EXPECT_EQ(CRC32::of(zeros), zlib(0, zeros));
    EXPECT_EQ(CRC32::of(ones), zlib(0, ones));
    // 0xCBF43926 is the well-known check value of CRC-32 for these nine digits, so this
    // expectation holds without zlib.
    const std::string check = "123456789";
    EXPECT_EQ(CRC32::of({reinterpret_cast<const std::uint8_t*>(check.data()), check.size()}),
              0xCBF43926u);
}

} // namespace crc32_test
} // namespace rz
