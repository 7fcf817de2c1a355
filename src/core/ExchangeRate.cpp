#include "core/ExchangeRate.h"

#include <array>
#include <utility>

namespace rz {
namespace {

constexpr std::array<std::pair<ExchangeRate::Source, std::string_view>, 5> sources = {{
    {ExchangeRate::Source::ecb, "ecb"},
    {ExchangeRate::Source::ecbCross, "ecb-cross"},
    {ExchangeRate::Source::bam, "bam"},
    {ExchangeRate::Source::user, "user"},
    {ExchangeRate::Source::document, "document"},
}};

constexpr std::array<ExchangeRate::Source, 5> sourceOrder = {
    ExchangeRate::Source::ecb, ExchangeRate::Source::ecbCross, ExchangeRate::Source::bam,
    ExchangeRate::Source::user, ExchangeRate::Source::document};

} // namespace

std::optional<ExchangeRate> ExchangeRate::fromText(Currency from, Currency to,
                                                   std::string_view value, LocalDate date,
                                                   Source source) {
    auto number = Decimal::fromText(value);
    if (!number || *number <= Decimal()) {
        return std::nullopt;
    }
    return ExchangeRate{from, to, *number, date, source};
}

std::string_view toRaw(ExchangeRate::Source source) {
    for (const auto& [candidate, raw] : sources) {
        if (candidate == source) {
            return raw;
        }
    }
    return {};
}

template <>
std::optional<ExchangeRate::Source> fromRaw<ExchangeRate::Source>(std::string_view raw) {
    for (const auto& [source, candidate] : sources) {
        if (candidate == raw) {
            return source;
        }
    }
    return std::nullopt;
}

template <>
std::span<const ExchangeRate::Source> allCases<ExchangeRate::Source>() {
    return sourceOrder;
}

} // namespace rz
