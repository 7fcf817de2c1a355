/*
 * Moves the window to a section or to one document by setting the model's section, selection and
 * search. Going to a section prepares what it shows first and changes the section last, and only
 * if it differs. Opening a document looks it up in the store, and its status then decides between
 * review and library.
 */
#include "Documents/DocumentsFacet.h"
#include "core/UserFolders.h"
#include "model/AppModel.h"
#include "model/Places.h"
#include "records/Record.h"
#include "store/Business.h"

namespace rz {

void AppModel::go(Section section) {
    switch (section) {
    case Section::ledger: {
        // A period already chosen stays. Otherwise the first open one in list order is taken, else
        // the first of the list: closed, open, open gives the second. Without periods the empty ID
        // is passed on.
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
        documents().setSearch({});
        documents().showLibrary(std::nullopt);
        return;
    case Section::review:
        documents().setSearch({});
        break;
    default:
        break;
    }
    if (section_ != section) {
        setSection(section);
    }
}

void AppModel::openDocument(const QString& documentID) {
    if (!store_)
        return;
    std::optional<DocumentRecord> document;
    try {
        document = store_->writer().read([&](Connection& db) {
            return Record::fetchOne<DocumentRecord>(db, {documentID.toStdString()});
        });
    } catch (const std::exception&) {
        // A failed read ends like an unknown ID: search, section and selection stay as they were.
        return;
    }
    if (!document)
        return;
    documents().setSearch(QString());
    if (document->status == DocumentRecord::Status::needsReview) {
        setSection(Section::review);
        setReviewFilter(ReviewFilter::all);
        setSelectedReviewID(documentID);
        return;
    }
    documents().showLibrary(std::nullopt);
    setSelectedLibraryID(documentID);
}

} // namespace rz
