/*
 * Answers ledger questions from the open store and the model's loaded lists: a period's entries
 * and totals, documents awaiting review, and the months that statistics cover. The chosen span is
 * read from the preferences at construction and written back when set, and statisticsRequest turns
 * it into dates. A store read that throws gives the same empty answer as having no store.
 */
#include "Ledger/LedgerFacet.h"

#include "core/Preferences.h"
#include "ledger/Ledger.h"
#include "model/AppModel.h"
#include "model/StatisticsRead.h"
#include "records/Connection.h"
#include "store/Store.h"

namespace rz {

namespace {

constexpr std::string_view statisticsSpanKey = "Rizozazez.statistics.span";

// A missing value, one that is not a string and an unknown name all fall back to the last twelve
// months.
StatisticsSpan storedStatisticsSpan(const Preferences& preferences) {
    const auto value = preferences.value(statisticsSpanKey);
    if (!value || !value->is_string())
        return StatisticsSpan::last12;
    return statisticsSpan(value->get<std::string>()).value_or(StatisticsSpan::last12);
}

// Undoes year * 12 + month - 1: 24299 gives year 2024, remainder 11, so 1 December 2024.
LocalDate firstOfMonthIndex(std::int64_t index) {
    const auto year = index / 12;
    const auto month = index % 12 + 1;
    return *LocalDate::make(year, month, 1);
}

} // namespace

LedgerFacet::LedgerFacet(AppModel& model)
    : ModelFacet(model), statisticsSpan_(storedStatisticsSpan(*model.services().preferences)) {}

LedgerFacet& LedgerFacet::of(const AppModel& model) {
    return model.ledger();
}

void LedgerFacet::setStatisticsSpan(StatisticsSpan span) {
    // Compared before the assignment. The preference is written either way, but the signal goes
    // out only on a real change.
    const bool same = statisticsSpan_ == span;
    statisticsSpan_ = span;
    try {
        model().services().preferences->setValue(statisticsSpanKey, std::string(rawValue(span)));
    } catch (const PreferencesError&) {
        // The span still applies for this run.
    }
    if (!same)
        Q_EMIT statisticsSpanChanged();
}

std::int64_t LedgerFacet::awaitingReviewIn(const PeriodRecord& period) const {
    if (period.status != PeriodRecord::Status::open) {
        return 0;
    }
    return std::count_if(
        model().review().begin(), model().review().end(), [&](const ReviewItem& item) {
            // A document without a date belongs to no period, so it is not counted.
            return item.document.docDate && period.contains(*item.document.docDate);
        });
}

std::vector<DocumentRecord> LedgerFacet::entries(const QString& periodID) {
    if (!model().store()) {
        return {};
    }
    try {
        return Ledger(*model().store()).entries(periodID.toStdString());
    } catch (const std::exception&) {
        return {};
    }
}

std::optional<PeriodTotals> LedgerFacet::totals(const QString& periodID) {
    if (!model().store()) {
        return std::nullopt;
    }
    try {
        return PeriodTotals::ofPeriod(*model().store(), periodID.toStdString());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Both ends are the first day of a month, and the second names the last month covered.
std::pair<LocalDate, LocalDate> LedgerFacet::statisticsRange(StatisticsSpan span) const {
    const LocalDate day = model().today();
    const LocalDate thisMonth = *LocalDate::make(day.year(), day.month(), 1);
    switch (span) {
    case StatisticsSpan::last12: {
        // Counting in months crosses the year without special cases: March 2025 is 24302, less 11
        // is 24291, which is April 2024, so twelve months with both ends.
        const auto index = day.year() * 12 + day.month() - 1;
        return {firstOfMonthIndex(index - 11), thisMonth};
    }
    case StatisticsSpan::thisYear:
        return {*LocalDate::make(day.year(), 1, 1), thisMonth};
    case StatisticsSpan::lastYear:
        return {*LocalDate::make(day.year() - 1, 1, 1), *LocalDate::make(day.year() - 1, 12, 1)};
    case StatisticsSpan::all:
        break;
    }
    std::optional<LocalDate> earliest;
    for (const auto& period : model().periods()) {
        if (!earliest || period.startDate < *earliest) {
            earliest = period.startDate;
        }
    }
    if (!earliest) {
        // Without periods, the range is this month alone.
        return {thisMonth, thisMonth};
    }
    const LocalDate first = *LocalDate::make(earliest->year(), earliest->month(), 1);
    // If every period starts in a later month, the minimum keeps the range from running backwards.
    return {std::min(first, thisMonth), thisMonth};
}

std::optional<StatisticsRequest> statisticsRequest(const AppModel& model) {
    if (!model.store() || !model.entity()) {
        return std::nullopt;
    }
    const auto [from, to] = model.ledger().statisticsRange(model.ledger().statisticsSpan());
    const std::string& entityID = model.entity()->id;
    // The text joins revision, entity and both dates, so a change in one of them gives a different
    // text.
    return StatisticsRequest{std::to_string(model.revision()) + "\u00B7" + entityID + "\u00B7" +
                                 from.iso() + "\u00B7" + to.iso(),
                             model.store(), entityID, from, to};
}

bool LedgerFacet::hasApprovedEntries() {
    // The query needs a period of this entity, so without periods the store is not asked.
    if (!model().store() || !model().entity() || model().periods().empty()) {
        return false;
    }
    // One indexed look, however many entries the business holds.
    try {
        return model().store()->writer().read([&](Connection& db) {
            return db.fetchValue<std::int64_t>(
                         "SELECT EXISTS (SELECT 1 FROM document WHERE status = ? AND "
                         "ledger_no IS NOT NULL AND period_id IN "
                         "(SELECT id FROM period WHERE entity_id = ?))",
                         {std::string(toRaw(DocumentRecord::Status::approved)),
                          model().entity()->id})
                       .value_or(0) != 0;
        });
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace rz
