/*
 * Builds a rate only from text that parses to a value above zero, and maps each rate source to the
 * raw text it is stored as.
 */
#include "core/ExchangeRate.h"

namespace rz {
namespace {

using Source = ExchangeRate::Source;

constexpr auto sources = rawTextCases<Source>({
    {Source::ecb, "ecb"},
    {Source::ecbCross, "ecb-cross"},
    {Source::bam, "bam"},
    {Source::user, "user"},
    {Source::document, "document"},
});

} // namespace

std::optional<ExchangeRate> ExchangeRate::fromText(Currency from, Currency to,
                                                   std::string_view value, LocalDate date,
                                                   Source source) {
    auto number = Decimal::fromText(value);
    // Zero is refused like a negative number: "0" gives no rate, "0.5" does.
    if (!number || *number <= Decimal()) {
        return std::nullopt;
    }
    return ExchangeRate{from, to, *number, date, source};
}

RZ_RAW_TEXT_CASES(Source, sources);

} // namespace rz
