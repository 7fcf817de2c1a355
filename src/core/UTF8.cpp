#include "core/UTF8.h"

#include <algorithm>
#include <cstdint>
#include <unicode/utf8.h>

namespace rz::UTF8 {

namespace {

// The length of the well-formed sequence or the maximal ill-formed part that
// starts at `offset`; `valid` tells which.
std::size_t sequenceAt(std::string_view bytes, std::size_t offset, bool& valid) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // ICU counts in 32-bit lengths; one sequence never needs more than four bytes.
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(bytes.size() - offset, 4));
    std::int32_t at = 0;
    UChar32 scalar = 0;
    U8_NEXT(data + offset, at, length, scalar);
    valid = scalar >= 0;
    return static_cast<std::size_t>(at);
}

} // namespace

bool isValid(std::string_view bytes) {
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        if (static_cast<unsigned char>(bytes[offset]) < 0x80) {
            ++offset;
            continue;
        }
        bool valid = false;
        offset += sequenceAt(bytes, offset, valid);
        if (!valid) {
            return false;
        }
    }
    return true;
}

std::string lossy(std::string_view bytes) {
    if (isValid(bytes)) {
        return std::string(bytes);
    }
    std::string text;
    text.reserve(bytes.size() + 16);
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        bool valid = false;
        const std::size_t length = sequenceAt(bytes, offset, valid);
        if (valid) {
            text.append(bytes.substr(offset, length));
        } else {
            text += "\xEF\xBF\xBD";
        }
        offset += length;
    }
    return text;
}

} // namespace rz::UTF8
