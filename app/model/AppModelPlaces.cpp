#include "model/AppModel.h"
#include "store/Business.h"

namespace rz {

const std::vector<AppModel::Place>& AppModel::places() {
    static const std::vector<Place> list{
        {Section::review, "Needs Review"},
        {Section::library, "All Documents"},
        {Section::ledger, "Ledger"},
        {Section::sources, "Sources"},
        {Section::handOver, "Hand to Accountant"},
        {Section::statistics, "Statistics"},
    };
    return list;
}

void AppModel::go(Section section) {
    switch (section) {
    case Section::ledger: {
        QString chosen = selectedPeriodID_;
        if (chosen.isEmpty()) {
            const auto open =
                std::find_if(periods_.begin(), periods_.end(), [](const auto& period) {
                    return period.status == PeriodRecord::Status::open;
                });
            if (open != periods_.end()) {
                chosen = QString::fromStdString(open->id);
            } else if (!periods_.empty()) {
                chosen = QString::fromStdString(periods_.front().id);
            }
        }
        setSelectedPeriodID(chosen);
        break;
    }
    case Section::library:
        setSearch({});
        showLibrary(std::nullopt);
        return;
    case Section::review:
        setSearch({});
        break;
    default:
        break;
    }
    if (section_ != section) {
        setSection(section);
    }
}

} // namespace rz
