/*
 * Lays out an id as 16 bytes and prints them as hyphenated hex. The time in milliseconds fills the
 * first six bytes and random bytes the other ten, two of which then give up their top bits to the
 * version and variant. The form without a source makes a buffered one that lives for a single id.
 */
#include "core/UUIDv7.h"

#include "core/Error.h"

#include <array>
#include <openssl/rand.h>

namespace rz {
namespace {

// Draws the ten random bytes of an id in one call to the system source.
class BufferedSystemRandom final : public RandomByteSource {
public:
    std::uint8_t nextByte() override {
        if (next_ == bytes_.size()) {
            if (RAND_bytes(bytes_.data(), static_cast<int>(bytes_.size())) != 1) {
                throw Error("the system random source failed");
            }
            next_ = 0;
        }
        return bytes_[next_++];
    }

private:
    std::array<std::uint8_t, 10> bytes_{};
    // Starting at the end marks the buffer as used up, so the first `nextByte` fills it.
    std::size_t next_ = bytes_.size();
};

} // namespace

std::string UUIDv7::make(Instant at) {
    BufferedSystemRandom random;
    return make(at, random);
}

std::string UUIDv7::make(Instant at, RandomByteSource& random) {
    using namespace std::chrono;
    const auto sinceEpoch = at.time_since_epoch();
    // Whole milliseconds, rounded down; any time before 1970 counts as 0.
    const std::uint64_t ms =
        sinceEpoch.count() < 0
            ? 0
            : static_cast<std::uint64_t>(duration_cast<milliseconds>(sinceEpoch).count());

    std::array<std::uint8_t, 16> bytes{};
    for (int i = 0; i < 6; ++i) {
        // The highest byte goes first, with shifts of 40, 32 and so on down to 0, which makes text
        // order follow time.
        bytes[i] = static_cast<std::uint8_t>(ms >> (40 - 8 * i));
    }
    for (int i = 6; i < 16; ++i) {
        bytes[i] = random.nextByte();
    }
    // The top four bits become version 7: 0xAB turns into 0x7B.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x70);
    // The top two bits become binary 10: 0xFF turns into 0xBF.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);

    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text.push_back('-');
        }
        text.push_back(hex[bytes[i] >> 4]);
        text.push_back(hex[bytes[i] & 0x0F]);
    }
    return text;
}

} // namespace rz
