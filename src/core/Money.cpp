#include "core/Money.h"

#include "core/MoneyFormat.h"

#include <limits>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <vector>

namespace rz {
namespace {

constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();

const char* caseName(MoneyError::Case errorCase) {
    switch (errorCase) {
    case MoneyError::Case::currencyMismatch:
        return "MoneyError.currencyMismatch";
    case MoneyError::Case::notAnAmount:
        return "MoneyError.notAnAmount";
    case MoneyError::Case::tooManyDecimals:
        return "MoneyError.tooManyDecimals";
    case MoneyError::Case::overflow:
        return "MoneyError.overflow";
    }
    return "MoneyError";
}

// Space, tab and the other Unicode space separators (general category Zs).
// Line breaks are deliberately not among them.
bool isHorizontalSpace(UChar32 c) {
    return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR;
}

std::string_view trimmedHorizontally(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    auto length = static_cast<std::int32_t>(text.size());
    std::int32_t start = 0;
    while (start < length) {
        std::int32_t next = start;
        UChar32 c = 0;
        U8_NEXT(bytes, next, length, c);
        if (c < 0 || !isHorizontalSpace(c)) {
            break;
        }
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

bool allAsciiDigits(std::string_view piece) {
    for (char c : piece) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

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

MoneyError::MoneyError(Payload payload)
    : Error(caseName(static_cast<Case>(payload.index()))), payload_(std::move(payload)) {}

std::optional<std::string> MoneyError::errorCaseName() const {
    switch (errorCase()) {
    case Case::currencyMismatch:
        return "currencyMismatch";
    case Case::notAnAmount:
        return "notAnAmount";
    case Case::tooManyDecimals:
        return "tooManyDecimals";
    case Case::overflow:
        break;
    }
    return std::nullopt;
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
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        std::size_t point = rest.find('.', start);
        pieces.push_back(
            rest.substr(start, point == std::string_view::npos ? rest.npos : point - start));
        if (point == std::string_view::npos) {
            break;
        }
        start = point + 1;
    }
    if (pieces.size() > 2 || pieces.front().empty()) {
        throw MoneyError::notAnAmount(text);
    }
    for (std::string_view piece : pieces) {
        if (!allAsciiDigits(piece)) {
            throw MoneyError::notAnAmount(text);
        }
    }
    std::string_view fraction = pieces.size() == 2 ? pieces[1] : std::string_view();
    auto units = static_cast<std::size_t>(currency.minorUnits());
    if (fraction.size() > units) {
        throw MoneyError::tooManyDecimals(text, currency);
    }
    std::string joined(pieces.front());
    joined.append(fraction);
    joined.append(units - fraction.size(), '0');
    std::int64_t value = 0;
    for (char c : joined) {
        if (__builtin_mul_overflow(value, std::int64_t{10}, &value) ||
            __builtin_add_overflow(value, std::int64_t{c - '0'}, &value)) {
            throw MoneyError::overflow();
        }
    }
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
    if (currency != other.currency) {
        throw MoneyError::currencyMismatch(currency, other.currency);
    }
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
