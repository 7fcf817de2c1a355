/*
 * Turns amounts into another currency by exact decimal multiplication, rounding to whole minor
 * units at the end. The three-amount form converts each part separately, then shifts any rounding
 * gap into the VAT.
 */
#include "core/Conversion.h"

namespace rz::Conversion {

Money convert(const Money& amount, const ExchangeRate& rate) {
    if (amount.currency != rate.from) {
        throw MoneyError::currencyMismatch(amount.currency, rate.from);
    }
    try {
        Decimal converted = amount.decimalValue() * rate.value;
        Decimal scaled = converted.timesPowerOfTen(rate.to.minorUnits());
        if (auto minor = scaled.roundedToInteger().toInt64()) {
            return Money{*minor, rate.to};
        }
    } catch (const DecimalError&) {
        // beyond the decimal range: far beyond 64-bit minor units as well
    }
    throw MoneyError::overflow();
}

ConvertedAmounts convert(const std::optional<Money>& net, const std::optional<Money>& vat,
                         const std::optional<Money>& total, const ExchangeRate& rate) {
    auto one = [&rate](const std::optional<Money>& amount) -> std::optional<Money> {
        if (!amount) {
            return std::nullopt;
        }
        return convert(*amount, rate);
    };
    ConvertedAmounts result{one(net), one(vat), one(total), Money::zero(rate.to)};
    // With one part absent there is no sum to keep. At rate 0.5, 0.05 + 0.05 = 0.10 becomes 2 + 2
    // against 5 minor units, so the VAT is raised to 3.
    if (result.net && result.vat && result.total) {
        Money difference = result.total->subtracting(result.net->adding(*result.vat));
        if (difference.minor != 0) {
            result.vat = result.vat->adding(difference);
            result.absorbedIntoVAT = difference;
        }
    }
    return result;
}

} // namespace rz::Conversion
