/*
 * Turns a day into the bookkeeping period around it, finds or creates that period's row, and words
 * a period for display. Months are handled as one running index, year * 12 + month - 1, so
 * stepping back to a quarter's first month crosses a year end without a special case. `period`
 * looks a row up by the start day that `range` computes, so `range` must give the same start for
 * each day of one period. `label` works from the stored bounds and needs the same fiscal start
 * month, or its quarter number will not match.
 */
#include "ledger/PeriodCalendar.h"

#include "core/UUIDv7.h"
#include "records/Record.h"

namespace rz {
namespace {

// The schema keeps the month within 1 to 12; anything else counts from January.
std::int64_t fiscalStart(std::int64_t month) {
    return month >= 1 && month <= 12 ? month : 1;
}

// (m − F) mod 12 as 0 to 11.
std::int64_t monthsIntoFiscalYear(std::int64_t month, std::int64_t fiscalYearStartMonth) {
    // C++ keeps the sign of the dividend in %, so 12 is added before the second remainder. March
    // with a year starting in April gives -1, then 11, the last month of that year.
    return ((month - fiscalStart(fiscalYearStartMonth)) % 12 + 12) % 12;
}

LocalDate firstOfMonthIndex(std::int64_t index) {
    // Index 24302 is 2025 * 12 + 2, which gives March 2025. The result is dereferenced unchecked,
    // so callers must first clamp the index to years 1 to 9999.
    return *LocalDate::make(index / 12, index % 12 + 1, 1);
}

std::string lastTwoDigits(std::int64_t number) {
    const std::string text = std::to_string(number);
    return text.size() <= 2 ? text : text.substr(text.size() - 2);
}

std::string monthAndYear(const LocalDate& day) {
    return std::string(PeriodCalendar::monthNames()[day.month() - 1]) + " " +
           std::to_string(day.year());
}

} // namespace

const std::array<std::string_view, 12>& PeriodCalendar::monthNames() {
    static constexpr std::array<std::string_view, 12> names{
        "January", "February", "March",     "April",   "May",      "June",
        "July",    "August",   "September", "October", "November", "December"};
    return names;
}

std::pair<LocalDate, LocalDate> PeriodCalendar::range(LocalDate day, PeriodRecord::Kind kind,
                                                      std::int64_t fiscalYearStartMonth) {
    if (kind == PeriodRecord::Kind::quarter) {
        const std::int64_t offset = monthsIntoFiscalYear(day.month(), fiscalYearStartMonth) % 3;
        // February 2025 with a year starting in March is 11 months in, so the offset is 2 and the
        // quarter starts in December 2024.
        const std::int64_t first = day.year() * 12 + (day.month() - 1) - offset;
        // A quarter at either end of the calendar is cut to the days there are.
        const std::int64_t earliest = 1 * 12;
        const std::int64_t latest = 9999 * 12 + 11;
        const std::int64_t last = std::min(first + 2, latest);
        return {firstOfMonthIndex(std::max(first, earliest)),
                firstOfMonthIndex(std::max(last, earliest)).lastOfMonth()};
    }
    return {*LocalDate::make(day.year(), day.month(), 1), day.lastOfMonth()};
}

PeriodRecord PeriodCalendar::period(LocalDate day, const EntityRecord& entity,
                                    PeriodRecord::Kind kind, Connection& connection, Instant now) {
    const auto [start, end] = range(day, kind, entity.fiscalYearStartMonth);
    if (auto stored = Record::fetchFirst<PeriodRecord>(
            connection, {.where = "entity_id = ? AND kind = ? AND start_date = ?",
                         .arguments = {entity.id, std::string(toRaw(kind)), start.iso()}})) {
        // The stored row is returned as it is, whatever its status or end day; only the start day
        // was matched.
        return *stored;
    }
    auto created = PeriodRecord::create(UUIDv7::make(now), entity.id, kind, start, end,
                                        PeriodRecord::Status::open, 0, 0);
    Record::insert(connection, created);
    return created;
}

std::string PeriodCalendar::label(const PeriodRecord& period, std::int64_t fiscalYearStartMonth) {
    const LocalDate& start = period.startDate;
    const LocalDate& end = period.endDate;
    switch (period.kind) {
    case PeriodRecord::Kind::month:
        return monthAndYear(start);
    case PeriodRecord::Kind::quarter: {
        const std::int64_t fiscal = fiscalStart(fiscalYearStartMonth);
        const std::int64_t quarter = monthsIntoFiscalYear(start.month(), fiscal) / 3 + 1;
        if (fiscal == 1) {
            return "Q" + std::to_string(quarter) + " " + std::to_string(start.year());
        }
        // A fiscal year is named after the calendar year it begins in. January 2025 with an April
        // start belongs to 2024 and reads "Q4 FY2024/25".
        const std::int64_t fiscalYear = start.month() < fiscal ? start.year() - 1 : start.year();
        return "Q" + std::to_string(quarter) + " FY" + std::to_string(fiscalYear) + "/" +
               lastTwoDigits(fiscalYear + 1);
    }
    case PeriodRecord::Kind::year:
        if (start.month() == 1 && end.month() == 12 && start.year() == end.year()) {
            return std::to_string(start.year());
        }
        return "FY" + std::to_string(start.year()) + "/" + lastTwoDigits(start.year() + 1);
    case PeriodRecord::Kind::custom: {
        const bool wholeMonths = start.day() == 1 && end == end.lastOfMonth();
        if (!wholeMonths) {
            return start.iso() + " – " + end.iso();
        }
        if (start.year() == end.year() && start.month() == end.month()) {
            return monthAndYear(start);
        }
        if (start.year() == end.year()) {
            return std::string(monthNames()[start.month() - 1]) + " – " + monthAndYear(end);
        }
        return monthAndYear(start) + " – " + monthAndYear(end);
    }
    }
    // Reached only when the kind holds a value outside the cases above, since each of them
    // returns.
    return monthAndYear(start);
}

} // namespace rz
