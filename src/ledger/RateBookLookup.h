#pragma once

#include "core/Currency.h"
#include "core/ExchangeRate.h"
#include "core/LocalDate.h"
#include "records/Connection.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace rz {

// What approval and edits ask of the rate book: the order in which rate
// sources are preferred for a base currency, and the stored rate of a pair
// for a day. `stored()` is the rate book's own lookup of the store's `rate`
// table; the rate book (income library), which also stores rates, answers
// its lookups through it, so the ledger and the rest of the books convert
// with one rule. Tests may stand in other answers.
class RateBookLookup {
public:
    // A stored rate serves days at most this many days after its own.
    static constexpr std::int64_t maxGapDays = 7;

    virtual ~RateBookLookup() = default;

    // For MAD: bam, ecb-cross, ecb, user; for any other currency: ecb,
    // ecb-cross, bam, user.
    virtual std::vector<ExchangeRate::Source> preferredSources(const Currency& base) const;

    // The newest day on or before `day` that has a stored rate of the pair
    // decides: absent when it lies more than maxGapDays before `day`; else
    // that day's row of the first source in `preferring` that it has, absent
    // when it has none of them or that row's value is not a number greater
    // than zero. Throws the database's errors.
    virtual std::optional<ExchangeRate> rate(const Currency& from, const Currency& to,
                                             LocalDate day,
                                             std::span<const ExchangeRate::Source> preferring,
                                             Connection& connection) const;

    // The lookup of the store's `rate` table.
    static const RateBookLookup& stored();
};

} // namespace rz
