/*
 * Builds the display label and the single VAT rate of a parsed e-invoice, ties the syntax values
 * to their raw texts through one table, and converts exact amounts to whole minor units.
 */
#include "extract/EInvoice.h"

namespace rz {
namespace {

constexpr auto syntaxes = rawTextCases<EInvoice::Syntax>({
    {EInvoice::Syntax::cii, "CII"},
    {EInvoice::Syntax::ubl, "UBL"},
});

// Below this magnitude every amount in minor units fits a signed 64-bit count
// with room to add and subtract.
const Decimal& minorLimit() {
    static const Decimal limit = Decimal(9).timesPowerOfTen(15);
    return limit;
}

} // namespace

RZ_RAW_TEXT_CASES(EInvoice::Syntax, syntaxes);

std::string EInvoice::syntaxLabel() const {
    std::string label(toRaw(syntax));
    if (profile) {
        label += " \u00B7 ";
        label += *profile;
    }
    return label;
}

std::optional<std::string> EInvoice::vatRate() const {
    if (rates.size() != 1) {
        return std::nullopt;
    }
    return rates.front();
}

std::optional<std::int64_t> EInvoice::minor(const Decimal& amount, const Currency& currency) {
    // With two minor digits, 12.345 becomes 1234.5 and rounds to 1234. The limit is tested on the
    // magnitude before toInt64, so it holds for both signs; a DecimalError also ends as absent.
    try {
        Decimal whole = amount.timesPowerOfTen(currency.minorUnits()).roundedToInteger();
        Decimal magnitude = whole.isNegative() ? -whole : whole;
        if (magnitude >= minorLimit()) {
            return std::nullopt;
        }
        return whole.toInt64();
    } catch (const DecimalError&) {
        return std::nullopt;
    }
}

} // namespace rz
