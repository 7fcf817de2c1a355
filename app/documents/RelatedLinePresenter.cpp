#include "documents/RelatedLinePresenter.h"

#include "documents/RelatedLineTexts.h"
#include "theme/LanguageStore.h"

#include <algorithm>

namespace rz {

RelatedLinePresenter::RelatedLinePresenter(QObject* parent)
    : ModelPresenter({&AppModel::reviewChanged, &AppModel::libraryChanged,
                      &AppModel::revisionChanged, &AppModel::vendorsChanged,
                      &AppModel::storeChanged},
                     parent) {
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &RelatedLinePresenter::changed);
}

void RelatedLinePresenter::setDocumentID(const QString& id) {
    if (id != documentID_) {
        documentID_ = id;
        refresh();
    }
}

// A reload or an approval tells several of the signals followed: the store
// is read once for all of them. Over many documents of one vendor each read
// sorts them all.
void RelatedLinePresenter::modelUpdated() {
    afterBurst([this] { refresh(); });
}

void RelatedLinePresenter::refresh() {
    burstAnswered();
    related_.reset();
    if (model_ && !documentID_.isEmpty()) {
        if (const ReviewItem* shown = model_->listedItem(documentID_)) {
            related_ = model_->related(shown->document);
        }
    }
    Q_EMIT changed();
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
