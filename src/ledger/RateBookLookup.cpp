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
    // A day holds at most one row per source, so 32 rows always reach past
    // the newest day; older rows are never needed.
    const auto rows =
        Record::fetchAll<RateRecord>(connection, {.where = "base = ? AND quote = ? AND date <= ?",
                                                  .arguments = {from.code(), to.code(), day.iso()},
                                                  .orderBy = "date DESC",
                                                  .limit = 32});
    if (rows.empty()) {
        return std::nullopt;
    }
    // The newest known day decides, whatever its sources: a rate of an older
    // day is never taken in its place, so the day a document is converted on
    // does not depend on which sources happened to publish.
    const LocalDate newest = rows.front().date;
    if (day.dayNumber() - newest.dayNumber() > maxGapDays) {
        return std::nullopt;
    }
    for (const auto source : preferring) {
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const RateRecord& candidate) {
            return candidate.date == newest && candidate.source == source;
        });
        if (row != rows.end()) {
            // A damaged stored value gives no rate rather than a quiet
            // fallback to a source the user did not prefer.
            return ExchangeRate::fromText(from, to, row->rate, row->date, row->source);
        }
    }
    return std::nullopt;
}

const RateBookLookup& RateBookLookup::stored() {
    static const RateBookLookup lookup;
    return lookup;
}

} // namespace rz
