/*
 * Turns a decimal text into a count of the currency's minor units, first by an exact money parse,
 * then by rounding; the flag in the result tells which path produced it.
 */
#include "extract/AmountUnits.h"

#include "core/Decimal.h"
#include "core/Money.h"
#include "core/MoneyFormat.h"

#include <algorithm>

namespace rz::Extractor {

std::optional<AmountUnits> amountUnits(std::string_view text, const Currency& currency) {
    std::string unsigned_(text);
    std::erase(unsigned_, '-');
    // The sign is taken from the first character and put back after parsing.
    const bool negative = text.starts_with('-');
    try {
        const Money money = Money::parse(unsigned_, currency);
        return AmountUnits{negative ? -money.minor : money.minor, false, std::string(text)};
    } catch (const MoneyError&) {
    }
    // More decimals than the currency has: round half to even, as money is
    // rounded everywhere else.
    const std::optional<Decimal> number = Decimal::fromText(text);
    if (!number) {
        return std::nullopt;
    }
    try {
        // With two decimals, "1.005" becomes 100.5 and rounds to the even 100.
        const std::optional<std::int64_t> minor =
            number->timesPowerOfTen(currency.minorUnits()).roundedToInteger().toInt64();
        if (!minor) {
            return std::nullopt;
        }
        // The text is rebuilt from the rounded units, so both agree.
        return AmountUnits{*minor, true, MoneyFormat::digits(Money{*minor, currency}, "", ".")};
    } catch (const DecimalError&) {
        return std::nullopt;
    }
}

} // namespace rz::Extractor
