#pragma once

#include "core/Currency.h"
#include "core/ExchangeRate.h"
#include "core/Instant.h"
#include "core/LocalDate.h"
#include "records/Record.h"

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace rz {

// One exchange rate between two currencies on one day from one source. A row
// has no id: base, quote, day and source identify it, and the rate book
// writes with replacement on that key, so a later fetch of a rate overwrites
// the earlier row.
struct RateRecord {
    Currency base;
    Currency quote;
    LocalDate date;
    // Units of `quote` for one unit of `base`, in ExchangeRate's plain
    // decimal text.
    std::string rate;
    ExchangeRate::Source source;
    std::optional<Instant> fetchedAt;

    // The row as a rate; absent when `rate` does not read as a number greater
    // than zero.
    std::optional<ExchangeRate> exchangeRate() const;

    bool operator==(const RateRecord&) const = default;

    static constexpr std::string_view databaseTableName = "rate";
    static constexpr auto databaseColumns() {
        return std::tuple{RZ_COLUMN(RateRecord, base),   RZ_COLUMN(RateRecord, quote),
                          RZ_COLUMN(RateRecord, date),   RZ_COLUMN(RateRecord, rate),
                          RZ_COLUMN(RateRecord, source), RZ_COLUMN(RateRecord, fetchedAt)};
    }
    static constexpr auto databasePrimaryKey() {
        return std::tuple{RZ_COLUMN(RateRecord, base), RZ_COLUMN(RateRecord, quote),
                          RZ_COLUMN(RateRecord, date), RZ_COLUMN(RateRecord, source)};
    }
};

} // namespace rz
