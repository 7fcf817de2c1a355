#pragma once

#include "core/Currency.h"
#include "core/ExchangeRate.h"
#include "core/Instant.h"
#include "core/LocalDate.h"
#include "ledger/RateBookLookup.h"
#include "records/Connection.h"
#include "records/RateRecord.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace rz {

// The one place where reference exchange rates are stored and looked up.
// Every operation works inside the caller's transaction on the store's `rate`
// table (a read transaction for the lookups, a write one for storing) and
// keeps no state: every answer comes from the table at the time of the call.
// Database errors reach the caller unchanged.
namespace RateBook {

// A stored rate serves a day at most this many calendar days after its own.
inline constexpr std::int64_t maxGapDays = RateBookLookup::maxGapDays;

// For MAD: bam, ecb-cross, ecb, user; for any other currency: ecb,
// ecb-cross, bam, user. Rates a document stated itself are in no list.
std::vector<ExchangeRate::Source> preferredSources(const Currency& businessCurrency);

// The rate from `from` to `to` for `day`: the newest day on or before it
// with a row of the pair decides, and only when it is at most maxGapDays
// old; of that day's rows, the one of the first source in `preferring`.
// Absent when there is none, or when that row's stored value is not a
// number greater than zero (no other row is tried then).
std::optional<ExchangeRate> rate(const Currency& from, const Currency& to, LocalDate day,
                                 std::span<const ExchangeRate::Source> preferring,
                                 Connection& connection);

// Stores the rates in order, each replacing the row of the same pair, day
// and source. The first failing insert stops and throws; the caller's
// transaction then rolls the others back.
void insert(std::span<const ExchangeRate> rates, Instant fetchedAt, Connection& connection);

// A rate the user typed: commas become points and spaces are dropped
// ("1 234,56" reads 1234.56). Stored with source `user` and returned; absent,
// and nothing stored, when the text is no number greater than zero.
std::optional<ExchangeRate> setUserRate(const Currency& from, const Currency& to, LocalDate day,
                                        std::string_view value, Connection& connection,
                                        Instant now);

// The stored rate of the pair, of any source, whose day lies nearest to
// `around` (before or after alike); a rate stored for the reverse pair counts
// too, turned round (1 / its value, to 12 significant digits), so that the
// hint always reads as units of `to` for one `from`. Of equal distances, the
// source that comes first in `preferring` (the order conversions choose a
// day's rate by), so that the hint and a conversion never name two rates for
// one day, then the pair as asked before its reverse; sources outside the
// list, and ties between them, keep the row stored first.
// Only a hint shown while asking for a missing rate, never used to convert.
// Absent without a row or when the nearest row's value is not valid.
std::optional<ExchangeRate> nearest(const Currency& from, const Currency& to, LocalDate around,
                                    Connection& connection,
                                    std::span<const ExchangeRate::Source> preferring = {});

// Every typed rate, the newest day first.
std::vector<RateRecord> userRates(Connection& connection);

// The rate book as the ledger's approval and edits look rates up.
const RateBookLookup& lookup();

} // namespace RateBook
} // namespace rz
