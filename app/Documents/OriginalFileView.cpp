#include "Documents/OriginalFileView.h"

#include "Detail/DetailFacet.h"
#include "Original/OriginalDocument.h"
#include "Original/OriginalPageCache.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/OriginalPages.h"

#include <QUrl>
#include <QVariantMap>

namespace rz {

OriginalFileView::OriginalFileView(QObject* parent)
    : ModelPresenter({&AppModel::storeChanged, &AppModel::revisionChanged}, parent) {}

void OriginalFileView::setDocumentID(const QString& documentID) {
    if (documentID_ == documentID) {
        return;
    }
    documentID_ = documentID;
    Q_EMIT documentIDChanged();
    updateWithModel();
}

void OriginalFileView::modelUpdated() {
    const auto record = model_ ? previewRecord(*model_, documentID_) : std::nullopt;
    const auto file = record ? model_->original(*record) : std::nullopt;
    // The same file after a reload: nothing to read or draw again, and the
    // pages stay where the reader scrolled them.
    if (file && shown_ && shown_->id == file->id && shown_->fileExtension == file->fileExtension &&
        shown_->data == file->data) {
        return;
    }
    shown_ = file;
    kind_.clear();
    pages_.clear();
    // A new address per file, so that no image cache shows an earlier file
    // under the same id.
    ++revision_;
    if (file) {
        // A document prepared ahead is not opened again: its pages are
        // measured and drawn from the document the prefetch opened, its first
        // page already drawn.
        std::shared_ptr<OriginalPages> pages;
        const auto prepared = model_->detail().prefetched.find(file->id);
        if (prepared != model_->detail().prefetched.end() && prepared->second.document) {
            pages = prepared->second.document;
            OriginalPageCache::shared().keep(file->id, file->fileExtension, file->data, pages,
                                             prepared->second.firstPage);
        } else {
            keepOriginal(*file);
            pages = std::make_shared<OriginalPages>(file->fileExtension, file->data);
        }
        // A picture is laid out as the page its text was read as, so that
        // its boxes land on its words.
        const std::vector<QSizeF> read = pages->isPDF() || !model_->store()
                                             ? std::vector<QSizeF>{}
                                             : readPageSizes(*model_->store(), record->id);
        for (int page = 0; page < pages->count(); ++page) {
            const QSizeF size = pages->shownSize(page, read);
            pages_.append(QVariantMap{
                {QStringLiteral("source"),
                 QStringLiteral("image://original/%1/%2?r=%3")
                     .arg(QString::fromUtf8(QUrl::toPercentEncoding(documentID_)))
                     .arg(page)
                     .arg(revision_)},
                {QStringLiteral("width"), size.width()},
                {QStringLiteral("height"), size.height()}});
        }
        if (!pages_.isEmpty()) {
            kind_ = file->fileExtension == QStringLiteral("pdf") ? QStringLiteral("pdf")
                                                                 : QStringLiteral("picture");
        }
    }
    Q_EMIT changed();
}

QString OriginalFileView::placeholder() const {
    if (shown_ && kind_.isEmpty() && !shown_->fileExtension.isEmpty()) {
        return QString::fromStdString(
            L("A %@ file: no page to show", {shown_->fileExtension.toUpper().toStdString()},
              "Where a document's pages would show, for a stored file that has none, such as "
              "a CSV file"));
    }
    return QString::fromStdString(L("No original"));
}

} // namespace rz
