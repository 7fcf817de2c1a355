#include "core/UserFolders.h"
#include "ledger/Ledger.h"
#include "model/AppModel.h"
#include "model/LibraryRows.h"

#include <algorithm>

namespace rz {

AppModel::ReviewItems AppModel::libraryItems(const EntityRecord& entity, Connection& db,
                                             const VendorMap* vendors) {
    // Another kind or filter starts again from one window.
    const std::pair<OptionalKind, LibraryFilter> listed{libraryKind_, libraryFilter_};
    if (libraryWindowFor_ != listed) {
        libraryWindowFor_ = listed;
        libraryWindow = libraryLimit;
    }
    const LibraryChoice choice{libraryKind_, libraryFilter_ == LibraryFilter::merged,
                               searchHits ? &*searchHits : nullptr,
                               std::max(libraryWindow, libraryLimit)};
    const auto context = itemContext(vendors);
    ReviewItems items;
    for (const auto& document : libraryDocuments(entity, db, choice)) {
        items.push_back(reviewItem(document, entity, db, context));
    }
    return items;
}

void AppModel::showLibrary(OptionalKind kind) {
    setLibraryKind(kind);
    if (libraryFilter_ != LibraryFilter::all) {
        setLibraryFilter(LibraryFilter::all);
    }
    if (section_ != Section::library) {
        setSection(Section::library);
    }
    reload();
    setSelectedLibraryID(library_.empty() ? QString()
                                          : QString::fromStdString(library_.front().id()));
}

SourceNumbers AppModel::numbers(const SourceRecord& source) {
    if (!store_) {
        return {};
    }
    try {
        const auto home = userHomeFolder();
        return store_->writer().read(
            [&](Connection& db) { return sourceNumbers(source, db, home); });
    } catch (const std::exception&) {
        return {};
    }
}

std::int64_t AppModel::awaitingReviewIn(const PeriodRecord& period) const {
    if (period.status != PeriodRecord::Status::open) {
        return 0;
    }
    return std::count_if(review().begin(), review().end(), [&](const ReviewItem& item) {
        return item.document.docDate && period.contains(*item.document.docDate);
    });
}

std::vector<DocumentRecord> AppModel::entries(const QString& periodID) {
    if (!store_) {
        return {};
    }
    try {
        return Ledger(*store_).entries(periodID.toStdString());
    } catch (const std::exception&) {
        return {};
    }
}

std::optional<PeriodTotals> AppModel::totals(const QString& periodID) {
    if (!store_) {
        return std::nullopt;
    }
    try {
        return PeriodTotals::ofPeriod(*store_, periodID.toStdString());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace rz
