#include "model/RateText.h"

#include "core/InterfaceAmounts.h"
#include "model/TypedNumbers.h"

namespace rz::RateText {

std::string shown(const Decimal& value) {
    return Interface::decimal(value.text());
}

std::optional<std::string> plain(std::string_view typed) {
    const std::string ascii = asciiDigits(typed);
    std::string out;
    for (std::size_t at = 0; at < ascii.size(); ++at) {
        const char c = ascii[at];
        if (c == ' ' || c == '\t' || c == '\'') {
            continue;
        }
        // A no-break space (U+00A0) or a narrow one (U+202F) groups digits.
        if (ascii.compare(at, 2, "\u00A0") == 0) {
            ++at;
            continue;
        }
        if (ascii.compare(at, 3, "\u202F") == 0) {
            at += 2;
            continue;
        }
        out += c == ',' ? '.' : c;
    }
    if (out.empty()) {
        return std::nullopt;
    }
    return out;
}

} // namespace rz::RateText
