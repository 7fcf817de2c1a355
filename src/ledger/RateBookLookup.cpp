/*
 * Reads the stored exchange rate of a currency pair, choosing by day first and by source second.
 * `preferredSources` gives an order that can be passed to `rate` as `preferring`. Neither method
 * changes any state, so `stored` can hand out one shared instance.
 */
#include "ledger/RateBookLookup.h"

#include "records/RateRecord.h"
#include "records/Record.h"

#include <algorithm>

namespace rz {

std::vector<ExchangeRate::Source> RateBookLookup::preferredSources(const Currency& base) const {
    using Source = ExchangeRate::Source;
    if (base.code() == "MAD") {
        return {Source::bam, Source::ecbCross, Source::ecb, Source::user};
    }
    return {Source::ecb, Source::ecbCross, Source::bam, Source::user};
}

std::optional<ExchangeRate> RateBookLookup::rate(const Currency& from, const Currency& to,
                                                 LocalDate day,
                                                 std::span<const ExchangeRate::Source> preferring,
                                                 Connection& connection) const {
    // The seven-day window is cut at the calendar's first day, so no day number below it is
    // converted.
    const LocalDate earliest = day.dayNumber() - 7 < LocalDate::firstDayNumber
                                   ? LocalDate::fromDayNumber(LocalDate::firstDayNumber)
                                   : LocalDate::fromDayNumber(day.dayNumber() - 7);
    const auto rows = Record::fetchAll<RateRecord>(
        connection, {.where = "base = ? AND quote = ? AND date <= ? AND date >= ?",
                     .arguments = {from.code(), to.code(), day.iso(), earliest.iso()},
                     .orderBy = "date DESC"});
    const auto rank = [&](ExchangeRate::Source source) {
        // A source that is not listed ranks as the list's size, which the loop below treats as
        // unusable.
        return std::find(preferring.begin(), preferring.end(), source) - preferring.begin();
    };
    std::optional<ExchangeRate> best;
    for (const auto& row : rows) {
        if (best && row.date < best->date) {
            break; // an older day: the newest day with a usable rate has been seen
        }
        const auto candidate = row.exchangeRate();
        // Skipped rows leave `best` empty, so a day with only unusable rates lets the search go on
        // to an older one.
        if (!candidate || rank(row.source) == static_cast<std::ptrdiff_t>(preferring.size())) {
            continue;
        }
        if (!best || rank(candidate->source) < rank(best->source)) {
            best = candidate;
        }
    }
    return best;
}

const RateBookLookup& RateBookLookup::stored() {
    static const RateBookLookup lookup;
    return lookup;
}

} // namespace rz
