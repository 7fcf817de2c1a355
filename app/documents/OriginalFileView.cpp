#include "documents/OriginalFileView.h"

#include "original/OriginalDocument.h"
#include "original/OriginalPages.h"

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
    modelUpdated();
}

void OriginalFileView::modelUpdated() {
    kind_.clear();
    pages_.clear();
    // A new address per reading, so that the image cache never shows an
    // earlier file under the same id.
    ++revision_;
    const auto record = model_ ? previewRecord(*model_, documentID_) : std::nullopt;
    const auto file = record ? model_->original(*record) : std::nullopt;
    if (file) {
        keepOriginal(*file);
        const OriginalPages pages(file->fileExtension, file->data);
        for (int page = 0; page < pages.count(); ++page) {
            const QSizeF size = pages.pointSize(page);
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

} // namespace rz
