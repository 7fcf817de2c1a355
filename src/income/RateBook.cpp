/*
 * Stores exchange rates in the `rate` table and answers questions about them, each time through
 * the connection the caller passes. Choosing a rate for a conversion is left to the ledger's
 * RateBookLookup, while the hint for a missing rate is worked out here by comparing the stored
 * rows of the pair in both directions. Typed rates go through the same insert as fetched ones, so
 * a second entry for the same pair and day replaces the first.
 */
#include "income/RateBook.h"

#include "rates/RateFetcher.h"
#include "records/Record.h"

#include <algorithm>
#include <string>
#include <tuple>

namespace rz {

std::vector<ExchangeRate::Source> RateBook::preferredSources(const Currency& businessCurrency) {
    return lookup().preferredSources(businessCurrency);
}

std::optional<ExchangeRate> RateBook::rate(const Currency& from, const Currency& to, LocalDate day,
                                           std::span<const ExchangeRate::Source> preferring,
                                           Connection& connection) {
    return lookup().rate(from, to, day, preferring, connection);
}

void RateBook::insert(std::span<const ExchangeRate> rates, Instant fetchedAt,
                      Connection& connection) {
    for (const auto& rate : rates) {
        Record::insert(
            connection,
            RateRecord{rate.from, rate.to, rate.date, rate.valueText(), rate.source, fetchedAt},
            OnConflict::replace);
    }
}

std::optional<ExchangeRate> RateBook::setUserRate(const Currency& from, const Currency& to,
                                                  LocalDate day, std::string_view value,
                                                  Connection& connection, Instant now) {
    std::string cleaned;
    // A comma is a decimal mark here, not a grouping one: "1,234" is read as 1.234. Only the plain
    // space is dropped; other characters reach fromText as typed.
    for (const char c : value) {
        if (c == ' ') {
            continue;
        }
        cleaned += c == ',' ? '.' : c;
    }
    auto rate = ExchangeRate::fromText(from, to, cleaned, day, ExchangeRate::Source::user);
    if (rate) {
        const ExchangeRate typed[] = {*rate};
        insert(typed, now, connection);
    }
    return rate;
}

std::optional<ExchangeRate> RateBook::nearest(const Currency& from, const Currency& to,
                                              LocalDate around, Connection& connection,
                                              std::span<const ExchangeRate::Source> preferring) {
    // Row order matters: the search below keeps the earlier of two equal rows, which makes it the
    // one with the lower rowid.
    const auto rows = Record::fetchAll<RateRecord>(
        connection, {.where = "(base = ? AND quote = ?) OR (base = ? AND quote = ?)",
                     .arguments = {from.code(), to.code(), to.code(), from.code()},
                     .orderBy = "rowid"});
    if (rows.empty()) {
        return std::nullopt;
    }
    const auto distance = [&](const RateRecord& row) {
        const std::int64_t days = row.date.dayNumber() - around.dayNumber();
        return days < 0 ? -days : days;
    };
    // A source outside the list ranks at the list's size, after the listed ones. With an empty
    // list all rank 0, and the direction of the pair decides next.
    const auto rank = [&](const RateRecord& row) {
        return static_cast<std::size_t>(
            std::find(preferring.begin(), preferring.end(), row.source) - preferring.begin());
    };
    // Of equal distance and source, the pair as asked before its reverse.
    const auto reversed = [&](const RateRecord& row) { return row.base != from; };
    const RateRecord* best = &rows.front();
    for (const auto& row : rows) {
        // Compared left to right: for 10 March, rows of 8 and 12 March both lie 2 days away, so
        // the source's rank decides between them.
        const auto key = std::tuple(distance(row), rank(row), reversed(row));
        if (key < std::tuple(distance(*best), rank(*best), reversed(*best))) {
            best = &row;
        }
    }
    if (!reversed(*best)) {
        return ExchangeRate::fromText(from, to, best->rate, best->date, best->source);
    }
    // A rate stored the other way round (one typed for a business of the
    // other currency) is turned round as the bank feeds turn theirs.
    const auto stored = Decimal::fromText(best->rate);
    // Checked before the division, since zero has no inverse.
    if (!stored || stored->isZero() || stored->isNegative()) {
        return std::nullopt;
    }
    // Asked for EUR to MAD with only MAD to EUR stored at 0.08, this gives 1 / 0.08 = 12.5.
    const auto inverse = RateFetcher::quotient(Decimal(1), *stored);
    if (!inverse) {
        return std::nullopt;
    }
    return ExchangeRate::fromText(from, to, RateFetcher::round12(*inverse).text(), best->date,
                                  best->source);
}

std::vector<RateRecord> RateBook::userRates(Connection& connection) {
    // The literal must stay equal to the text stored for Source::user, or typed rates drop out of
    // this list.
    return Record::fetchAll<RateRecord>(
        connection, {.where = "source = 'user'", .orderBy = "date DESC, base, quote"});
}

const RateBookLookup& RateBook::lookup() {
    return RateBookLookup::stored();
}

} // namespace rz
