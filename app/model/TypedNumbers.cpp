#include "model/TypedNumbers.h"

#include "core/InterfaceAmounts.h"
#include "core/Localized.h"

#include <cstdint>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace rz {

std::string asciiDigits(std::string_view typed) {
    std::string out;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(typed.data());
    const auto length = static_cast<std::int32_t>(typed.size());
    std::int32_t offset = 0;
    while (offset < length) {
        const std::int32_t start = offset;
        UChar32 scalar = 0;
        U8_NEXT(bytes, offset, length, scalar);
        if (scalar < 0) {
            out.append(typed.substr(static_cast<std::size_t>(start),
                                    static_cast<std::size_t>(offset - start)));
            continue;
        }
        if (scalar >= 0x80 && u_charType(scalar) == U_DECIMAL_DIGIT_NUMBER) {
            out.push_back(static_cast<char>('0' + u_charDigitValue(scalar)));
        } else if (scalar == 0x066B) {
            out.push_back('.');
        } else if (scalar == 0x066C || scalar == 0x200E || scalar == 0x200F || scalar == 0x061C) {
            // Grouping and direction marks carry no value.
        } else if (scalar == 0x2212) {
            out.push_back('-');
        } else {
            out.append(typed.substr(static_cast<std::size_t>(start),
                                    static_cast<std::size_t>(offset - start)));
        }
    }
    return out;
}

std::string interfaceDecimalMark() {
    // The mark the interface's amounts are written with, so that a field
    // starts from the form the screen beside it shows.
    const std::string zero = Interface::digits("0");
    const std::string written = Interface::decimal("0.0");
    return written.substr(zero.size(), written.size() - 2 * zero.size());
}

} // namespace rz
