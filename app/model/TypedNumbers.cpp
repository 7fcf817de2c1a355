#include "model/TypedNumbers.h"

#include "core/Localized.h"

#include <cstdint>
#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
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
    const std::string identifier = Interface::locale();
    if (Interface::writesArabicIndicDigits(identifier)) {
        return "\u066B";
    }
    icu::Locale locale(identifier.c_str());
    UErrorCode status = U_ZERO_ERROR;
    locale.setKeywordValue("numbers", "latn", status);
    status = U_ZERO_ERROR;
    const icu::DecimalFormatSymbols symbols(locale, status);
    if (U_FAILURE(status)) {
        return ".";
    }
    std::string mark;
    symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol).toUTF8String(mark);
    return mark.empty() ? std::string(".") : mark;
}

} // namespace rz
