// Sealed files are read from the store folder, from backups and from whatever
// a person copies there: the reader must refuse every malformed or altered
// file with its failure, never crash, read past the data or hand out
// plaintext of a changed file.
//
// The first byte chooses the mode. Even: the rest is a sealed file as it
// stands, opened from memory, through a reader and by the key test. Odd: the
// rest is cut in two; the first half is sealed, the second half names byte
// changes (4 bytes of position, 1 byte to XOR with) and a final length change
// applied to the sealed file, which must then open to the same plaintext if
// nothing changed and fail otherwise.
#include "store/crypto/FileCipher.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

namespace {

rz::SymmetricKey fuzzKey(std::uint8_t value) {
    std::array<std::uint8_t, rz::SymmetricKey::size> bytes{};
    bytes.fill(value);
    return rz::SymmetricKey(bytes);
}

const rz::FileCipher& cipher() {
    static const rz::FileCipher made(fuzzKey(0x42), {fuzzKey(0x17)});
    return made;
}

bool opens(std::span<const std::uint8_t> sealed, std::vector<std::uint8_t>* plaintext) {
    try {
        *plaintext = cipher().open(sealed);
        return true;
    } catch (const rz::FileCipher::Failure&) {
        return false;
    }
}

void readAsItStands(std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> fromMemory;
    const bool openedFromMemory = opens(data, &fromMemory);

    std::vector<std::uint8_t> fromReader;
    std::size_t position = 0;
    bool openedFromReader = true;
    try {
        cipher().open(
            static_cast<std::int64_t>(data.size()),
            [&](std::span<std::uint8_t> out) {
                if (out.size() > data.size() - position) {
                    std::abort(); // asked to read past the file
                }
                std::memcpy(out.data(), data.data() + position, out.size());
                position += out.size();
            },
            [&](std::span<const std::uint8_t> chunk) {
                fromReader.insert(fromReader.end(), chunk.begin(), chunk.end());
            });
    } catch (const rz::FileCipher::Failure&) {
        openedFromReader = false;
    }
    if (openedFromMemory != openedFromReader || (openedFromMemory && fromMemory != fromReader)) {
        std::abort();
    }
    (void)rz::FileCipher::firstChunkOpens(data, fuzzKey(0x42));
}

std::uint32_t readPosition(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | bytes[3];
}

void alterSealed(std::span<const std::uint8_t> data) {
    const std::size_t half = data.size() / 2;
    const std::vector<std::uint8_t> plaintext(data.begin(), data.begin() + half);
    const std::vector<std::uint8_t> original = cipher().seal(plaintext);
    std::vector<std::uint8_t> altered = original;

    std::span<const std::uint8_t> changes = data.subspan(half);
    while (changes.size() >= 5) {
        altered[readPosition(changes.data()) % altered.size()] ^= changes[4];
        changes = changes.subspan(5);
    }
    if (!changes.empty()) {
        // Cut up to 255 bytes off the end, or add as many.
        const std::size_t amount = changes[0];
        if (changes.size() > 1 && changes[1] % 2 == 0) {
            altered.resize(altered.size() > amount ? altered.size() - amount : 0);
        } else {
            altered.resize(altered.size() + amount, 0);
        }
    }

    std::vector<std::uint8_t> opened;
    const bool unchanged = altered == original;
    if (opens(altered, &opened) != unchanged || (unchanged && opened != plaintext)) {
        std::abort();
    }
    readAsItStands(altered);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        readAsItStands(rest);
    } else {
        alterSealed(rest);
    }
    return 0;
}
