#include "model/AppModel.h"
#include "model/StatisticsRead.h"
#include "records/Connection.h"
#include "store/Store.h"

namespace rz {

namespace {

LocalDate firstOfMonthIndex(std::int64_t index) {
    const auto year = index / 12;
    const auto month = index % 12 + 1;
    return *LocalDate::make(year, month, 1);
}

} // namespace

std::pair<LocalDate, LocalDate> AppModel::statisticsRange(StatisticsSpan span) const {
    const LocalDate day = today();
    const LocalDate thisMonth = *LocalDate::make(day.year(), day.month(), 1);
    switch (span) {
    case StatisticsSpan::last12: {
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
    for (const auto& period : periods_) {
        if (!earliest || period.startDate < *earliest) {
            earliest = period.startDate;
        }
    }
    if (!earliest) {
        return {thisMonth, thisMonth};
    }
    const LocalDate first = *LocalDate::make(earliest->year(), earliest->month(), 1);
    return {std::min(first, thisMonth), thisMonth};
}

std::optional<StatisticsRequest> statisticsRequest(const AppModel& model) {
    if (!model.store() || !model.entity()) {
        return std::nullopt;
    }
    const auto [from, to] = model.statisticsRange(model.statisticsSpan());
    const std::string& entityID = model.entity()->id;
    return StatisticsRequest{std::to_string(model.revision()) + "\u00B7" + entityID + "\u00B7" +
                                 from.iso() + "\u00B7" + to.iso(),
                             model.store(), entityID, from, to};
}

std::optional<Statistics> AppModel::statistics() {
    const auto request = statisticsRequest(*this);
    if (!request) {
        return std::nullopt;
    }
    if (statisticsCache && statisticsCache->first == request->key) {
        return statisticsCache->second;
    }
    try {
        auto computed =
            Statistics::ofBusiness(*request->store, request->entityID, request->from, request->to);
        statisticsCache = std::make_pair(request->key, computed);
        return computed;
    } catch (const std::exception&) {
        // The screen shows its no-data message; nothing is kept, so the next
        // drawing asks the ledger again.
        return std::nullopt;
    }
}

bool AppModel::hasApprovedEntries() {
    if (!store_ || !entity_ || periods_.empty()) {
        return false;
    }
    // One indexed look, however many entries the business holds.
    try {
        return store_->writer().read([&](Connection& db) {
            return db.fetchValue<std::int64_t>(
                       "SELECT EXISTS (SELECT 1 FROM document WHERE status = ? AND "
                       "ledger_no IS NOT NULL AND period_id IN "
                       "(SELECT id FROM period WHERE entity_id = ?))",
                       {std::string(toRaw(DocumentRecord::Status::approved)), entity_->id})
                       .value_or(0) != 0;
        });
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace rz
