#pragma once

#include "core/Currency.h"
#include "core/ExchangeRate.h"
#include "core/LocalDate.h"
#include "records/Connection.h"

#include <optional>
#include <span>
#include <vector>

namespace rz {

// What approval asks of the rate book: the order in which rate sources are
// preferred for a base currency, and the stored rate of a pair for a day.
// The rate book itself, which fetches and stores rates, sits above the ledger
// and may stand in for the stored-rates reading given by `stored()`.
class RateBookLookup {
public:
    virtual ~RateBookLookup() = default;

    // For MAD: bam, ecb-cross, ecb, user; for any other currency: ecb,
    // ecb-cross, bam, user.
    virtual std::vector<ExchangeRate::Source> preferredSources(const Currency& base) const;

    // Among the stored rates of the pair dated on `day` or at most 7 days
    // before it, those of the newest such day, and of them the first source
    // in `preferring`; absent when there is none. Throws the database's errors.
    virtual std::optional<ExchangeRate> rate(const Currency& from, const Currency& to,
                                             LocalDate day,
                                             std::span<const ExchangeRate::Source> preferring,
                                             Connection& connection) const;

    // The lookup of the store's `rate` table.
    static const RateBookLookup& stored();
};

} // namespace rz
