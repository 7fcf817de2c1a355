#include "model/AppModel.h"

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

std::optional<Statistics> AppModel::statistics() {
    if (!store_ || !entity_) {
        return std::nullopt;
    }
    const auto [from, to] = statisticsRange(statisticsSpan_);
    const std::string key = std::to_string(revision_) + "\u00B7" + entity_->id + "\u00B7" +
                            from.iso() + "\u00B7" + to.iso();
    if (statisticsCache && statisticsCache->first == key) {
        return statisticsCache->second;
    }
    try {
        auto computed = Statistics::ofBusiness(*store_, entity_->id, from, to);
        statisticsCache = std::make_pair(key, computed);
        return computed;
    } catch (const std::exception&) {
        // The screen shows its no-data message; nothing is kept, so the next
        // drawing asks the ledger again.
        return std::nullopt;
    }
}

bool AppModel::hasApprovedEntries() {
    for (const auto& period : periods_) {
        for (const auto& document : entries(QString::fromStdString(period.id))) {
            if (document.status == DocumentRecord::Status::approved) {
                return true;
            }
        }
    }
    return false;
}

} // namespace rz
