#include "core/Windows1252.h"

#include <algorithm>
#include <iterator>

namespace rz {

namespace {

// Unicode code points of the bytes 0x80 to 0x9F of Windows-1252; 0 where the
// byte is undefined.
constexpr char32_t windows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

std::optional<unsigned char> windows1252Byte(char32_t point) {
    if (point < 0x80 || (point >= 0xA0 && point <= 0xFF)) {
        return static_cast<unsigned char>(point);
    }
    if (point == 0) {
        return std::nullopt;
    }
    const auto found = std::find(std::begin(windows1252High), std::end(windows1252High), point);
    if (found == std::end(windows1252High)) {
        return std::nullopt;
    }
    return static_cast<unsigned char>(0x80 + (found - std::begin(windows1252High)));
}

} // namespace rz
