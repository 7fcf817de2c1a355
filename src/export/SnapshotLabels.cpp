/*
 * Names things for the export: periods in a form for display, for files and in French, and the
 * vendor and category of a document. Period names depend on the kind of period and on the first
 * month of the fiscal year, which the file-local helpers turn into quarter and year numbers.
 * Lookups go through the snapshot's own lists and fall back to a plainer answer when an id is
 * missing or not found, so a label always comes back.
 */
#include "export/Snapshot.h"
#include "ledger/PeriodCalendar.h"

#include <array>

namespace rz {

namespace {

constexpr std::array<std::string_view, 12> snapshotFrenchMonths{
    "janvier", "f\u00E9vrier", "mars",      "avril",   "mai",      "juin",
    "juillet", "ao\u00FBt",    "septembre", "octobre", "novembre", "d\u00E9cembre"};

std::string snapshotMonthName(std::int64_t month) {
    // Months run from 1 to 12. Zero becomes a huge index after the cast, and at() then throws
    // instead of reading outside the table.
    return std::string(snapshotFrenchMonths.at(static_cast<std::size_t>(month - 1)));
}

// The last two characters of the next year's number: 2025 gives "26", 1999 "00".
std::string snapshotNextYearShort(std::int64_t year) {
    const std::string next = std::to_string(year + 1);
    return next.size() <= 2 ? next : next.substr(next.size() - 2);
}

std::int64_t snapshotQuarter(const LocalDate& start, std::int64_t firstMonth) {
    // The remainder of a negative number is negative in C++, so 12 is added before the second
    // remainder. With a fiscal year from April, January gives -3, then 9, and so quarter 4.
    const std::int64_t offset = ((start.month() - firstMonth) % 12 + 12) % 12;
    return offset / 3 + 1;
}

std::int64_t snapshotFiscalYear(const LocalDate& start, std::int64_t firstMonth) {
    // A fiscal year is named after the calendar year it starts in: with April as the first month,
    // February 2026 belongs to 2025.
    return start.month() < firstMonth ? start.year() - 1 : start.year();
}

bool snapshotCalendarYear(const PeriodRecord& period) {
    // Compares months and years only, so the days of the two dates play no part.
    return period.startDate.month() == 1 && period.endDate.month() == 12 &&
           period.startDate.year() == period.endDate.year();
}

} // namespace

std::string Snapshot::displayLabel() const {
    std::string label = PeriodCalendar::label(period, entity.fiscalYearStartMonth);
    if (supplementNo) {
        label += " supplement " + std::to_string(*supplementNo);
    }
    return label;
}

// Supplement 2 to the first quarter gives "2025-Q1-S2", which keeps its name apart from that of
// the export it adds to.
std::string Snapshot::fileLabel() const {
    std::string label = fileLabel(period);
    if (supplementNo) {
        label += "-S" + std::to_string(*supplementNo);
    }
    return label;
}

std::string Snapshot::fileLabel(const PeriodRecord& p) const {
    const std::int64_t first = entity.fiscalYearStartMonth;
    const LocalDate& start = p.startDate;
    switch (p.kind) {
    case PeriodRecord::Kind::month:
        return start.yearMonth();
    case PeriodRecord::Kind::quarter: {
        const std::string q = std::to_string(snapshotQuarter(start, first));
        if (first == 1) {
            return std::to_string(start.year()) + "-Q" + q;
        }
        // With a fiscal year from April, the quarter that starts in January 2026 becomes
        // "FY2025-26-Q4".
        const std::int64_t y = snapshotFiscalYear(start, first);
        return "FY" + std::to_string(y) + "-" + snapshotNextYearShort(y) + "-Q" + q;
    }
    case PeriodRecord::Kind::year:
        if (snapshotCalendarYear(p)) {
            return "FY" + std::to_string(start.year());
        }
        // The name comes from the period's own start date, not from the fiscal month: April 2025
        // to March 2026 gives "FY2025-26", while a calendar year is just "FY2025".
        return "FY" + std::to_string(start.year()) + "-" + snapshotNextYearShort(start.year());
    case PeriodRecord::Kind::custom:
        return start.yearMonth() + "_" + p.endDate.yearMonth();
    }
    return start.yearMonth();
}

// Takes the first fiscal month as a parameter because it has no access to an entity. The quarter
// from January 2026 in a year that starts in April reads "T4 exercice 2025/26".
std::string Snapshot::frenchLabel(const PeriodRecord& p, std::int64_t first) {
    const LocalDate& start = p.startDate;
    const LocalDate& end = p.endDate;
    switch (p.kind) {
    case PeriodRecord::Kind::month:
        return snapshotMonthName(start.month()) + " " + std::to_string(start.year());
    case PeriodRecord::Kind::quarter: {
        const std::string q = std::to_string(snapshotQuarter(start, first));
        if (first == 1) {
            return "T" + q + " " + std::to_string(start.year());
        }
        const std::int64_t y = snapshotFiscalYear(start, first);
        return "T" + q + " exercice " + std::to_string(y) + "/" + snapshotNextYearShort(y);
    }
    case PeriodRecord::Kind::year:
        if (snapshotCalendarYear(p)) {
            return "exercice " + std::to_string(start.year());
        }
        return "exercice " + std::to_string(start.year()) + "/" +
               snapshotNextYearShort(start.year());
    case PeriodRecord::Kind::custom:
        // Months are named only when the range covers whole months. The year is written once if
        // both ends share it, as in "janvier – mars 2025", and twice otherwise. A range that
        // starts or ends within a month shows exact dates, since month names would claim too much.
        if (start.day() == 1 && end == end.lastOfMonth()) {
            if (start.year() == end.year() && start.month() == end.month()) {
                return snapshotMonthName(start.month()) + " " + std::to_string(start.year());
            }
            if (start.year() == end.year()) {
                return snapshotMonthName(start.month()) + " \u2013 " +
                       snapshotMonthName(end.month()) + " " + std::to_string(end.year());
            }
            return snapshotMonthName(start.month()) + " " + std::to_string(start.year()) +
                   " \u2013 " + snapshotMonthName(end.month()) + " " + std::to_string(end.year());
        }
        return start.iso() + " \u2013 " + end.iso();
    }
    return start.iso();
}

// Falls back to the snapshot's own period when the document has none or its id isn't in the list.
// Neither way adds the supplement suffix.
std::string Snapshot::periodLabel(const DocumentRecord& document) const {
    if (document.periodId) {
        for (const PeriodRecord& p : periods) {
            if (p.id == *document.periodId) {
                return fileLabel(p);
            }
        }
    }
    return fileLabel(period);
}

bool Snapshot::groupsByPeriod() const {
    return span.has_value() && periods.size() > 1;
}

// The name in the vendor record wins over the one kept on the document, so a document linked to a
// vendor shows the record's current spelling.
std::string Snapshot::vendorName(const DocumentRecord& document) const {
    if (document.vendorId) {
        if (const auto found = vendors.find(*document.vendorId); found != vendors.end()) {
            return found->second.name;
        }
    }
    if (document.counterpartyName) {
        return *document.counterpartyName;
    }
    return "Unknown";
}

// An unset id and an id that isn't found give the same empty answer. The result is a copy, so it
// doesn't depend on the list afterwards.
std::optional<CategoryRecord> Snapshot::category(const DocumentRecord& document) const {
    if (!document.categoryId) {
        return std::nullopt;
    }
    for (const CategoryRecord& c : categories) {
        if (c.id == *document.categoryId) {
            return c;
        }
    }
    return std::nullopt;
}

std::string Snapshot::categoryPath(const std::optional<CategoryRecord>& c) const {
    if (!c) {
        return {};
    }
    // Goes up one level only. If the parent isn't in the list, the category's own name stands
    // alone.
    if (c->parentId) {
        for (const CategoryRecord& parent : categories) {
            if (parent.id == *c->parentId) {
                return parent.name + " / " + c->name;
            }
        }
    }
    return c->name;
}

} // namespace rz
