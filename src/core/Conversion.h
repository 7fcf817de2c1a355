#pragma once

#include "core/ExchangeRate.h"
#include "core/Money.h"

#include <functional>
#include <optional>

namespace rz {

// A document's net, VAT and total brought into another currency. The rounding
// remainder that made net plus VAT differ from the total was added to the VAT
// and is reported in absorbedIntoVAT (zero when nothing moved; may be negative).
struct ConvertedAmounts {
    std::optional<Money> net;
    std::optional<Money> vat;
    std::optional<Money> total;
    Money absorbedIntoVAT;

    bool operator==(const ConvertedAmounts&) const = default;
};

// Exact decimal conversion with a single half-even rounding to the target
// currency's minor units.
//
// Callers guarantee that every amount is in rate.from; an amount in another
// currency is never converted: it throws MoneyError::currencyMismatch (the
// amount's currency first, then rate.from). A result beyond 64-bit minor units
// throws MoneyError::overflow rather than giving a wrapped amount.
namespace Conversion {

Money convert(const Money& amount, const ExchangeRate& rate);

ConvertedAmounts convert(const std::optional<Money>& net, const std::optional<Money>& vat,
                         const std::optional<Money>& total, const ExchangeRate& rate);

} // namespace Conversion
} // namespace rz

template <>
struct std::hash<rz::ConvertedAmounts> {
    std::size_t operator()(const rz::ConvertedAmounts& amounts) const noexcept {
        auto part = [](const std::optional<rz::Money>& money) {
            return money ? std::hash<rz::Money>{}(*money) : std::size_t{0x9e3779b9};
        };
        std::size_t h = part(amounts.net);
        h = h * 31 + part(amounts.vat);
        h = h * 31 + part(amounts.total);
        return h * 31 + std::hash<rz::Money>{}(amounts.absorbedIntoVAT);
    }
};
