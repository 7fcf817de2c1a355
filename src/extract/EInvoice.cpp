#include "extract/EInvoice.h"

#include <array>

namespace rz {
namespace {

constexpr std::array<EInvoice::Syntax, 2> syntaxes = {EInvoice::Syntax::cii, EInvoice::Syntax::ubl};

// Below this magnitude every amount in minor units fits a signed 64-bit count
// with room to add and subtract.
const Decimal& minorLimit() {
    static const Decimal limit = Decimal(9).timesPowerOfTen(15);
    return limit;
}

} // namespace

std::string_view toRaw(EInvoice::Syntax syntax) {
    switch (syntax) {
    case EInvoice::Syntax::cii:
        return "CII";
    case EInvoice::Syntax::ubl:
        return "UBL";
    }
    return "CII";
}

template <>
std::optional<EInvoice::Syntax> fromRaw<EInvoice::Syntax>(std::string_view raw) {
    for (EInvoice::Syntax syntax : syntaxes) {
        if (toRaw(syntax) == raw) {
            return syntax;
        }
    }
    return std::nullopt;
}

template <>
std::span<const EInvoice::Syntax> allCases<EInvoice::Syntax>() {
    return syntaxes;
}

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
