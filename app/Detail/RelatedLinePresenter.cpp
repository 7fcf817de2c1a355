#include "Detail/RelatedLinePresenter.h"

#include "Detail/RelatedLineTexts.h"
#include "Documents/DocumentsFacet.h"
#include "model/AppModel.h"
#include "model/DocumentLookups.h"
#include "theme/LanguageStore.h"

#include <algorithm>

namespace rz {

RelatedLinePresenter::RelatedLinePresenter(QObject* parent)
    : ModelPresenter({&AppModel::reviewChanged, &DocumentsFacet::libraryChanged,
                      &AppModel::revisionChanged, &AppModel::vendorsChanged,
                      &AppModel::storeChanged},
                     parent) {
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &RelatedLinePresenter::changed);
}

void RelatedLinePresenter::setDocumentID(const QString& id) {
    if (id != documentID_) {
        documentID_ = id;
        // Nothing of the last document's vendor stands while this one's is
        // read.
        if (related_) {
            related_.reset();
            Q_EMIT changed();
        }
        refresh();
    }
}

// A reload or an approval tells several of the signals followed: the store
// is read once for all of them. Over many documents of one vendor each read
// sorts them all.
void RelatedLinePresenter::modelUpdated() {
    afterBurst([this] { refresh(); });
}

// Read on the worker pool: over many documents of one vendor the read takes
// milliseconds the window would wait for. The last line stands until the
// latest read lands.
void RelatedLinePresenter::refresh() {
    burstAnswered();
    const ReviewItem* shown =
        model_ && !documentID_.isEmpty() ? model_->listedItem(documentID_) : nullptr;
    if (!shown || !shown->document.vendorId || !model_->store()) {
        read_.drop();
        if (related_) {
            related_.reset();
            Q_EMIT changed();
        }
        return;
    }
    readLatestOffMainThread(
        this, read_,
        [store = model_->store(), document = shown->document] {
            try {
                return store->writer().read(
                    [&](Connection& db) { return relatedDocument(document, db); });
            } catch (const std::exception&) {
                // A hint beside the fields: without it the pane stands.
                return std::optional<DocumentRecord>();
            }
        },
        [this](std::optional<DocumentRecord> found) {
            if (found == related_) {
                return;
            }
            related_ = std::move(found);
            Q_EMIT changed();
        });
}

QString RelatedLinePresenter::description() const {
    if (!related_ || !model_) {
        return {};
    }
    return QString::fromStdString(
        related_line::description(*related_, model_->vendorName(*related_).toStdString()));
}

QString RelatedLinePresenter::figures() const {
    return related_ ? QString::fromStdString(related_line::figures(*related_)) : QString();
}

} // namespace rz
