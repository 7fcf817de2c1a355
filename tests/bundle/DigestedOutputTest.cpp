#include "bundle/DigestedOutput.h"

#include "store/Hashing.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace rz {
namespace digested_output_test {

// Takes the bytes into memory; refuses them once `refuseAfter` bytes are in.
class Collected : public ZipOutput {
public:
    std::vector<std::uint8_t> bytes;
    std::size_t refuseAfter = SIZE_MAX;
    std::uint64_t offset() const override { return bytes.size(); }
    void write(std::span<const std::uint8_t> piece) override {
        if (bytes.size() + piece.size() > refuseAfter) {
            throw std::runtime_error("disk full");
        }
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    }
};

// Pieces of every size, from a header's few bytes to several buffers at once:
// what reaches the output, and the digest, are of exactly the bytes written,
// in order, across the buffers the helper digests while the next fill.
TEST(DigestedOutput, passes_every_byte_on_in_order_and_digests_them) {
    const std::size_t sizes[] = {30, 1, DigestedOutput::bufferSize - 31, 5, 3 * DigestedOutput::bufferSize + 7,
                                 18'000, 0, DigestedOutput::bufferSize, 46};
    for (int round = 0; round < 8; ++round) {
        Collected collected;
        std::vector<std::uint8_t> expected;
        std::uint32_t state = 17u + static_cast<std::uint32_t>(round);
        {
            DigestedOutput output(collected);
            for (int repeat = 0; repeat < 4; ++repeat) {
                for (const std::size_t size : sizes) {
                    std::vector<std::uint8_t> piece(size);
                    for (std::uint8_t& byte : piece) {
                        state = state * 1103515245u + 12345u;
                        byte = static_cast<std::uint8_t>(state >> 24);
                    }
                    EXPECT_EQ(output.offset(), expected.size());
                    output.write(piece);
                    expected.insert(expected.end(), piece.begin(), piece.end());
                }
            }
            const std::string digest = output.finish();
            ASSERT_EQ(collected.bytes.size(), expected.size()) << round;
            EXPECT_EQ(collected.bytes, expected) << round;
            EXPECT_EQ(digest, Hashing::sha256Hex(expected)) << round;
        }
    }
}

TEST(DigestedOutput, a_refused_write_is_thrown_and_nothing_hangs) {
    Collected collected;
    collected.refuseAfter = 2 * DigestedOutput::bufferSize;
    DigestedOutput output(collected);
    const std::vector<std::uint8_t> piece(DigestedOutput::bufferSize / 2, 'x');
    EXPECT_THROW(
        {
            for (int i = 0; i < 8; ++i) {
                output.write(piece);
            }
        },
        std::runtime_error);
}

} // namespace digested_output_test
} // namespace rz
