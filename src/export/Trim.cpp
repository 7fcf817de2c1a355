/*
 * Decodes the UTF-8 text to UTF-16, narrows the range from `start` to `end` from both sides while
 * white space stands there, and encodes what is left back to UTF-8.
 */
#include "export/Trim.h"

#include <cstdint>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace rz {

std::string trimmedWhiteSpace(std::string_view name) {
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(name.data(), static_cast<std::int32_t>(name.size())));
    std::int32_t start = 0;
    std::int32_t end = text.length();
    while (start < end && u_isUWhiteSpace(text.char32At(start))) {
        start = text.moveIndex32(start, 1);
    }
    while (end > start) {
        // Steps back over a whole code point, so a surrogate pair stays together.
        const std::int32_t before = text.moveIndex32(end, -1);
        if (!u_isUWhiteSpace(text.char32At(before))) {
            break;
        }
        end = before;
    }
    std::string result;
    text.tempSubStringBetween(start, end).toUTF8String(result);
    return result;
}

} // namespace rz
