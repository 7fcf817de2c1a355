/*
 * Parses amount text into whole minor units, adds and subtracts amounts with the range checked,
 * and builds the error these operations throw. Parsing trims the text, splits it at the point and
 * checks both pieces before it computes a value, so malformed text is reported ahead of excess
 * decimals, and those ahead of overflow. Addition and subtraction both end in one checked sum that
 * compares currencies first. Text output is left to MoneyFormat, and no step goes through floating
 * point.
 */
#include "core/Money.h"

#include "core/MoneyFormat.h"

#include <algorithm>
#include <limits>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace rz {
namespace {

constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();

// In the order of MoneyError::Case.
constexpr std::string_view moneyErrorCaseNames[] = {"currencyMismatch", "notAnAmount",
                                                    "tooManyDecimals", "overflow"};
// Compares the counts alone: a reordered name would still compile and mislabel an error, because
// caseName indexes this array with the variant's index.
static_assert(std::size(moneyErrorCaseNames) == std::variant_size_v<MoneyError::Payload>);

std::string_view caseName(MoneyError::Case errorCase) {
    return moneyErrorCaseNames[static_cast<std::size_t>(errorCase)];
}

// Space, tab and the other Unicode space separators (general category Zs).
// Line breaks are deliberately not among them.
bool isHorizontalSpace(UChar32 c) {
    return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR;
}

// Moves start and end inwards over whole UTF-8 characters and returns a view into the caller's
// text, so nothing is copied. Text made of spaces alone gives an empty view, which parse then
// refuses.
std::string_view trimmedHorizontally(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    auto length = static_cast<std::int32_t>(text.size());
    std::int32_t start = 0;
    while (start < length) {
        std::int32_t next = start;
        UChar32 c = 0;
        U8_NEXT(bytes, next, length, c);
        // U8_NEXT sets c negative for ill-formed bytes. Trimming stops there, leaving them in
        // place for the digit check to refuse.
        if (c < 0 || !isHorizontalSpace(c)) {
            break;
        }
        // U8_NEXT has already moved next past the character, so start follows only once that
        // character is known to be a space.
        start = next;
    }
    std::int32_t end = length;
    while (end > start) {
        std::int32_t previous = end;
        UChar32 c = 0;
        U8_PREV(bytes, start, previous, c);
        if (c < 0 || !isHorizontalSpace(c)) {
            break;
        }
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

// True for an empty piece as well: parse accepts "12." with its empty fraction, and tests
// separately for an empty whole part.
bool allAsciiDigits(std::string_view piece) {
    for (char c : piece) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// The argument supplies its currency while argumentMinor supplies the number to add, which lets
// subtracting pass a negated value and share these checks.
Money checkedSum(const Money& receiver, const Money& argument, std::int64_t argumentMinor) {
    if (receiver.currency != argument.currency) {
        throw MoneyError::currencyMismatch(receiver.currency, argument.currency);
    }
    std::int64_t result = 0;
    if (__builtin_add_overflow(receiver.minor, argumentMinor, &result)) {
        throw MoneyError::overflow();
    }
    return Money{result, receiver.currency};
}

} // namespace

// The base class is initialised before payload_, so the index is read while the payload is still
// intact; the move comes afterwards.
MoneyError::MoneyError(Payload payload)
    : Error("MoneyError." + std::string(caseName(static_cast<Case>(payload.index())))),
      payload_(std::move(payload)) {}

std::optional<std::string> MoneyError::errorCaseName() const {
    if (errorCase() == Case::overflow) {
        return std::nullopt;
    }
    return std::string(caseName(errorCase()));
}

MoneyError MoneyError::currencyMismatch(Currency receiver, Currency argument) {
    return MoneyError(CurrencyMismatch{receiver, argument});
}

MoneyError MoneyError::notAnAmount(std::string_view text) {
    return MoneyError(NotAnAmount{std::string(text)});
}

MoneyError MoneyError::tooManyDecimals(std::string_view text, Currency currency) {
    return MoneyError(TooManyDecimals{std::string(text), currency});
}

MoneyError MoneyError::overflow() {
    return MoneyError(Overflow{});
}

Money Money::parse(std::string_view text, Currency currency) {
    std::string_view rest = trimmedHorizontally(text);
    bool negative = false;
    if (!rest.empty() && rest.front() == '-') {
        negative = true;
        rest.remove_prefix(1);
    }
    // Without a point, whole takes all of the rest. With two, as in "1.2.3", the second stays in
    // the fraction "2.3" and fails the digit check.
    const std::size_t point = rest.find('.');
    const std::string_view whole = rest.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : rest.substr(point + 1);
    if (whole.empty() || !allAsciiDigits(whole) || !allAsciiDigits(fraction)) {
        throw MoneyError::notAnAmount(text);
    }
    const auto units = static_cast<std::size_t>(currency.minorUnits());
    // Trailing zeros count as decimals: "1.000" is refused for a currency with two.
    if (fraction.size() > units) {
        throw MoneyError::tooManyDecimals(text, currency);
    }
    std::int64_t value = 0;
    const auto appendDigit = [&value](char c) {
        if (__builtin_mul_overflow(value, std::int64_t{10}, &value) ||
            __builtin_add_overflow(value, std::int64_t{c - '0'}, &value)) {
            throw MoneyError::overflow();
        }
    };
    std::ranges::for_each(whole, appendDigit);
    std::ranges::for_each(fraction, appendDigit);
    // Pads the fraction to the currency's full width: with two decimals, "12.5" reaches 125 from
    // its digits and 1250 after one zero. The padding can overflow too, so it goes through the
    // same checked step.
    for (std::size_t padded = fraction.size(); padded < units; ++padded) {
        appendDigit('0');
    }
    // The digits build a value from 0 up to the int64 maximum, so negating it cannot overflow.
    return Money{negative ? -value : value, currency};
}

Decimal Money::powerOfTenPublic(std::int64_t n) {
    Decimal result(1);
    const Decimal ten(10);
    for (std::int64_t i = 0; i < n; ++i) {
        result = result * ten;
    }
    return result;
}

Decimal Money::decimalValue() const {
    return Decimal(minor).timesPowerOfTen(-currency.minorUnits());
}

Money Money::adding(const Money& other) const {
    return checkedSum(*this, other, other.minor);
}

Money Money::subtracting(const Money& other) const {
    // Tested here as well as in checkedSum, so that a currency mismatch is reported ahead of the
    // overflow below.
    if (currency != other.currency) {
        throw MoneyError::currencyMismatch(currency, other.currency);
    }
    // The negation of the int64 minimum does not fit in 64 bits, so it must be refused before the
    // minus sign is applied.
    if (other.minor == int64Min) {
        throw MoneyError::overflow();
    }
    return checkedSum(*this, other, -other.minor);
}

std::string Money::plainString() const {
    return MoneyFormat::digits(*this, "", ".");
}

std::string Money::description() const {
    return plainString() + " " + currency.code();
}

} // namespace rz
