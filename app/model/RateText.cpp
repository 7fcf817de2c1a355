#include "model/RateText.h"

#include "core/Localized.h"
#include "model/TypedNumbers.h"

#include <memory>
#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>

namespace rz::RateText {

namespace {

// The locale's decimal mark with the digits the interface writes: the
// Arabic one with Arabic-Indic digits, the locale's Latin one otherwise.
std::string decimalMark() {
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

} // namespace

std::string shown(const Decimal& value) {
    std::string text = value.text();
    if (const auto point = text.find('.'); point != std::string::npos) {
        text.replace(point, 1, decimalMark());
    }
    return Interface::digits(text);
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
