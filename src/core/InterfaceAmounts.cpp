/*
 * Writes amounts and decimals in the marks and digits of the interface language, and reads amounts
 * stored as text back into money. The writers start from a locale identifier: marksOf picks the
 * grouping and decimal marks, MoneyFormat lays out the number with them, and the digits are
 * converted last. Overloads without a locale ask locale() and pass it on. In the other direction
 * readFixedForm splits off the currency, fixedNumber checks the rest strictly, and
 * amountFromFixedForm hands the result to amount. Text that fails a check gives an absent value,
 * not an exception.
 */
#include "core/InterfaceAmounts.h"

#include "core/Localized.h"
#include "core/MoneyFormat.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace rz::Interface {
namespace {

// Two bytes in UTF-8, so the marks are handled as string views and not as single characters.
constexpr std::string_view noBreakSpace = "\u00A0";

// The marks of one interface language's numbers.
struct NumberMarks {
    std::string_view grouping;
    std::string_view decimal;
    bool currencySigns; // €, $ and £ before the digits, as English writes them
};

std::string_view languageOf(std::string_view localeIdentifier) {
    // Without a separator the find gives npos, and substr then takes the whole identifier.
    return localeIdentifier.substr(0, localeIdentifier.find_first_of("_-.@"));
}

NumberMarks marksOf(std::string_view localeIdentifier) {
    const std::string_view language = languageOf(localeIdentifier);
    if (language == "fr") {
        return {noBreakSpace, ",", false};
    }
    if (language == "ar") {
        if (writesArabicIndicDigits(localeIdentifier)) {
            return {"\u066C", "\u066B", false};
        }
        return {noBreakSpace, ",", false};
    }
    // Every language other than "fr" and "ar" gets the English marks.
    return {",", ".", true};
}

std::string_view signOf(const Currency& currency) {
    const std::string& code = currency.code();
    if (code == "EUR") {
        return "\u20AC";
    }
    if (code == "USD") {
        return "$";
    }
    if (code == "GBP") {
        return "\u00A3";
    }
    // Empty for any other currency, which tells amount to write the code after the number.
    return {};
}

// The magnitude's digits in the language's marks and digits; the sign is
// the caller's.
std::string magnitudeDigits(const Money& money, const NumberMarks& marks,
                            std::string_view localeIdentifier) {
    // The digits are read off the formatted text, whose "-" comes first: the
    // most negative count has no 64-bit magnitude to format instead.
    std::string written = MoneyFormat::digits(money, marks.grouping, marks.decimal);
    if (!written.empty() && written.front() == '-') {
        written.erase(0, 1);
    }
    // Runs after the marks are in place: digits replaces only ASCII 0 to 9, so the separators pass
    // through untouched.
    return digits(written, localeIdentifier);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool allDigits(std::string_view text) {
    // True for empty text as well, so callers that need at least one digit check for that
    // themselves.
    return std::all_of(text.begin(), text.end(), isDigit);
}

// The minor units of an unsigned number with `grouping` between groups of
// three digits (the leftmost of one to three) and `decimal` before exactly
// `units` decimals; absent when the text is not such a number or does not fit.
std::optional<std::int64_t> fixedNumber(std::string_view text, char grouping, char decimal,
                                        std::int64_t units) {
    const std::size_t mark = text.find(decimal);
    std::string_view whole = text.substr(0, mark);
    const std::string_view fraction =
        mark == std::string_view::npos ? std::string_view() : text.substr(mark + 1);
    // The number of decimals must match exactly: with two units "12.5" and "12" are both refused.
    // With none, the fraction must be empty and the mark missing too, so "12." is refused.
    if (static_cast<std::int64_t>(fraction.size()) != std::max<std::int64_t>(units, 0) ||
        (mark != std::string_view::npos && fraction.empty()) || !allDigits(fraction)) {
        return std::nullopt;
    }
    std::string written;
    const std::size_t first = whole.find(grouping);
    const std::string_view leading = whole.substr(0, first);
    // A number without any grouping may have a longer leading run: "1234.56" passes, "1234,567.00"
    // does not.
    if (leading.empty() || !allDigits(leading) ||
        (first != std::string_view::npos && leading.size() > 3)) {
        return std::nullopt;
    }
    written.append(leading);
    whole.remove_prefix(leading.size());
    while (!whole.empty()) {
        // What is left here starts with a grouping mark, so each round takes the mark and three
        // digits. A short tail such as ",23" gives a group of two and is refused.
        const std::string_view group = whole.substr(1, 3);
        if (whole.front() != grouping || group.size() != 3 || !allDigits(group)) {
            return std::nullopt;
        }
        written.append(group);
        whole.remove_prefix(4);
    }
    // Whole part and decimals joined are the count of minor units: "1,234.56" becomes "123456".
    // This holds only because the number of decimals was checked above.
    written.append(fraction);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(written.data(), written.data() + written.size(), value);
    // A digit string too large for 64 bits ends here as a range error.
    if (error != std::errc() || end != written.data() + written.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<Money> fixedMoney(std::string_view number, std::string_view code, bool english) {
    const auto currency = Currency::fromCode(code);
    if (!currency) {
        return std::nullopt;
    }
    // The sign is taken off first because fixedNumber accepts digits and marks only. Its result is
    // therefore never negative, and negating it below cannot overflow.
    const bool negative = number.starts_with('-');
    if (negative) {
        number.remove_prefix(1);
    }
    const auto minor = english ? fixedNumber(number, ',', '.', currency->minorUnits())
                               : fixedNumber(number, ' ', ',', currency->minorUnits());
    if (!minor) {
        return std::nullopt;
    }
    return Money{negative ? -*minor : *minor, *currency};
}

std::optional<Money> readFixedForm(std::string_view text) {
    for (const auto& [sign, code] : {std::pair{"\u20AC", "EUR"}, {"$", "USD"}, {"\u00A3", "GBP"}}) {
        if (text.starts_with(sign)) {
            // A leading currency sign settles the form: the number is read with English marks, and
            // a failure does not fall through to the form with a code.
            return fixedMoney(text.substr(std::string_view(sign).size()), code, true);
        }
    }
    const std::size_t space = text.rfind(' ');
    // The last space must be followed by exactly three bytes, the code. Searching from the end
    // leaves the group spaces of "1 234,56 EUR" in the number.
    if (space == std::string_view::npos || text.size() - space != 4) {
        return std::nullopt;
    }
    const std::string_view code = text.substr(space + 1);
    const std::string_view number = text.substr(0, space);
    // The order of the two attempts does not change the value, as the exact count of decimals
    // keeps them apart: "1,234.56 CHF" read as French would have "234.56" for decimals and fails,
    // then reads as English.
    if (auto french = fixedMoney(number, code, false)) {
        return french;
    }
    return fixedMoney(number, code, true);
}

} // namespace

std::string amount(const Money& money) {
    return amount(money, locale());
}

namespace {

// In a right-to-left language an amount is laid out left to right as a
// whole, its sign and code included, whatever the direction of the line or
// field it stands in.
std::string leftToRightIn(std::string_view localeIdentifier, std::string text) {
    if (languageOf(localeIdentifier) != "ar") {
        return text;
    }
    return "\u2066" + text + "\u2069";
}

} // namespace

std::string amount(const Money& money, std::string_view localeIdentifier) {
    const NumberMarks marks = marksOf(localeIdentifier);
    const std::string sign = money.minor < 0 ? "-" : "";
    const std::string number = magnitudeDigits(money, marks, localeIdentifier);
    if (marks.currencySigns) {
        // A currency without a sign goes on to the form with its code, so English writes
        // "-€1,234.56" but "-1,234.56 MAD".
        if (const std::string_view currencySign = signOf(money.currency); !currencySign.empty()) {
            return sign + std::string(currencySign) + number;
        }
    }
    return leftToRightIn(localeIdentifier,
                         sign + number + std::string(noBreakSpace) + money.currency.code());
}

std::string withSign(std::string_view sign, std::string_view written) {
    constexpr std::string_view open = "\u2066";
    constexpr std::string_view close = "\u2069";
    if (written.starts_with(open) && written.ends_with(close)) {
        // Only the opening mark is cut off; the closing one stays at the end of `written`, so the
        // isolate remains balanced.
        written.remove_prefix(open.size());
        return std::string(open) + std::string(sign) + std::string(written);
    }
    return std::string(sign) + std::string(written);
}

std::string amountDigits(const Money& money) {
    return amountDigits(money, locale());
}

std::string amountDigits(const Money& money, std::string_view localeIdentifier) {
    const NumberMarks marks = marksOf(localeIdentifier);
    return leftToRightIn(localeIdentifier,
                         (money.minor < 0 ? "-" : "") + magnitudeDigits(money, marks, localeIdentifier));
}

std::string decimal(std::string_view dotted) {
    return decimal(dotted, locale());
}

std::string decimal(std::string_view dotted, std::string_view localeIdentifier) {
    std::string written(dotted);
    if (const std::size_t stop = written.find('.'); stop != std::string::npos) {
        // The mark goes in before the digits are converted and may be longer than the one byte it
        // replaces. No grouping is added: "1234.5" in French is "1234,5".
        written.replace(stop, 1, marksOf(localeIdentifier).decimal);
    }
    return digits(written, localeIdentifier);
}

std::optional<std::string> amountFromFixedForm(std::string_view stored) {
    if (const auto money = readFixedForm(stored)) {
        return amount(*money);
    }
    return std::nullopt;
}

} // namespace rz::Interface
