#pragma once

#include "core/Currency.h"
#include "core/Decimal.h"
#include "core/LocalDate.h"
#include "core/RawValue.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rz {

// Units of `to` for one unit of `from`, on `date`, with where it came from.
struct ExchangeRate {
    enum class Source { ecb, ecbCross, bam, user, document };

    Currency from;
    Currency to;
    Decimal value;
    LocalDate date;
    Source source;

    // Reads `value` in the fixed POSIX form ("." as the decimal mark; see
    // Decimal::fromText). Absent unless it reads as a number greater than zero.
    static std::optional<ExchangeRate> fromText(Currency from, Currency to, std::string_view value,
                                                LocalDate date, Source source);

    // The value as plain decimal text, never with grouping or an exponent;
    // fromText reads it back to an equal value.
    std::string valueText() const { return value.text(); }

    bool operator==(const ExchangeRate&) const = default;
};

std::string_view toRaw(ExchangeRate::Source source);

template <>
std::optional<ExchangeRate::Source> fromRaw<ExchangeRate::Source>(std::string_view raw);

template <>
std::span<const ExchangeRate::Source> allCases<ExchangeRate::Source>();

} // namespace rz

template <>
struct std::hash<rz::ExchangeRate> {
    std::size_t operator()(const rz::ExchangeRate& rate) const noexcept {
        std::size_t h = std::hash<rz::Currency>{}(rate.from);
        h = h * 31 + std::hash<rz::Currency>{}(rate.to);
        h = h * 31 + std::hash<rz::Decimal>{}(rate.value);
        h = h * 31 + std::hash<rz::LocalDate>{}(rate.date);
        return h * 31 + std::hash<rz::ExchangeRate::Source>{}(rate.source);
    }
};
