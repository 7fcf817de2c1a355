#include "Original/OriginalDocument.h"

#include "Detail/DetailFacet.h"
#include "Documents/DocumentsFacet.h"
#include "Original/OriginalPageCache.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/Format.h"
#include "model/OriginalPages.h"
#include "records/Record.h"
#include "store/Store.h"
#include "theme/LanguageStore.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QUrl>
#include <QVariantMap>
#include <mutex>

namespace rz {

std::optional<ReviewItem> windowItem(const AppModel& model, const QString& documentID) {
    if (documentID.isEmpty()) {
        return std::nullopt;
    }
    return model.item(documentID);
}

std::optional<DocumentRecord> previewRecord(AppModel& model, const QString& documentID) {
    if (const auto item = windowItem(model, documentID)) {
        return item->document;
    }
    if (documentID.isEmpty() || !model.store()) {
        return std::nullopt;
    }
    try {
        return model.store()->writer().read([&](Connection& connection) {
            return Record::fetchOne<DocumentRecord>(connection, {documentID.toStdString()});
        });
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QVariantList pageBoxList(const std::vector<Spoken::FieldBox>& boxes,
                         const std::set<std::string>& flagged) {
    QVariantList list;
    for (const auto& box : boxes) {
        list.append(QVariantMap{{QStringLiteral("field"), QString::fromStdString(box.field)},
                                {QStringLiteral("page"), qint64(box.page)},
                                {QStringLiteral("x"), box.x},
                                {QStringLiteral("y"), box.y},
                                {QStringLiteral("width"), box.width},
                                {QStringLiteral("height"), box.height},
                                {QStringLiteral("flagged"), flagged.contains(box.field)}});
    }
    return list;
}

std::set<std::string> flaggedFields(const ReviewItem& item) {
    std::set<std::string> fields;
    for (const ReviewItem::Reason& reason : item.reasons) {
        if (reason.field && !reason.field->empty()) {
            fields.insert(*reason.field);
        }
    }
    return fields;
}

QString windowTitle(const std::optional<ReviewItem>& item) {
    if (!item) {
        return QString::fromStdString(L("Document"));
    }
    return QString::fromStdString(Format::shortVendor(item->vendor));
}

OriginalDocument::OriginalDocument(QObject* parent) : QObject(parent) {
    // The window's title is worded when read, in the interface language: a
    // change of it while the window is open is a change of the title. The
    // pages stay as they are.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &OriginalDocument::changed);
}

QObject* OriginalDocument::model() const {
    return model_;
}

void OriginalDocument::setModel(QObject* model) {
    auto* appModel = qobject_cast<AppModel*>(model);
    if (appModel == model_) {
        return;
    }
    if (model_) {
        disconnect(model_, nullptr, this, nullptr);
        disconnect(&model_->documents(), nullptr, this, nullptr);
    }
    model_ = appModel;
    if (model_) {
        connect(model_, &AppModel::reviewChanged, this, &OriginalDocument::refresh);
        connect(&model_->documents(), &DocumentsFacet::libraryChanged, this,
                &OriginalDocument::refresh);
        connect(model_, &AppModel::storeChanged, this, &OriginalDocument::refresh);
    }
    Q_EMIT modelChanged();
    refresh();
}

void OriginalDocument::setDocumentID(const QString& documentID) {
    if (documentID_ == documentID) {
        return;
    }
    documentID_ = documentID;
    Q_EMIT documentIDChanged();
    refresh();
}

QStringList OriginalDocument::flagged() const {
    QStringList names;
    if (item_) {
        for (const std::string& field : flaggedFields(*item_)) {
            names.append(QString::fromStdString(field));
        }
    }
    return names;
}

void OriginalDocument::refresh() {
    item_ = model_ ? windowItem(*model_, documentID_) : std::nullopt;
    pages_.clear();
    boxes_.clear();
    ++revision_;
    if (item_) {
        if (const auto file = model_->original(item_->document)) {
            keepOriginal(*file);
            const OriginalPages pages(file->fileExtension, file->data);
            // A picture is laid out as the page its text was read as, so that
            // its boxes land on its words.
            const std::vector<QSizeF> read =
                pages.isPDF() || !model_->store()
                    ? std::vector<QSizeF>{}
                    : readPageSizes(*model_->store(), item_->document.id);
            for (int page = 0; page < pages.count(); ++page) {
                const QSizeF size = pages.shownSize(page, read);
                const QString source =
                    QStringLiteral("image://original/%1/%2?r=%3")
                        .arg(QString::fromUtf8(QUrl::toPercentEncoding(documentID_)))
                        .arg(page)
                        .arg(revision_);
                pages_.append(QVariantMap{{QStringLiteral("source"), source},
                                          {QStringLiteral("width"), size.width()},
                                          {QStringLiteral("height"), size.height()}});
            }
        }
        // Boxes are stored on the page's own axes (lower-left origin, y up);
        // the window lays pages out from the top, so each box is turned over
        // within its page's height.
        const auto flaggedNames = flaggedFields(*item_);
        for (const auto& box : model_->detail().fieldBoxes(documentID_)) {
            if (box.page < 0 || box.page >= pages_.size()) {
                continue;
            }
            const double pageHeight =
                pages_.at(int(box.page)).toMap().value(QStringLiteral("height")).toDouble();
            boxes_.append(QVariantMap{{QStringLiteral("field"), QString::fromStdString(box.field)},
                                      {QStringLiteral("page"), qint64(box.page)},
                                      {QStringLiteral("x"), box.x},
                                      {QStringLiteral("y"), pageHeight - box.y - box.height},
                                      {QStringLiteral("width"), box.width},
                                      {QStringLiteral("height"), box.height},
                                      {QStringLiteral("flagged"), flaggedNames.contains(box.field)}});
        }
    }
    Q_EMIT changed();
}

namespace {

// One page on its way: finished once, with the drawn page or a null image.
class OriginalPageResponse : public QQuickImageResponse {
public:
    void deliver(QImage image) {
        {
            std::lock_guard lock(mutex_);
            image_ = std::move(image);
        }
        Q_EMIT finished();
    }
    QQuickTextureFactory* textureFactory() const override {
        std::lock_guard lock(mutex_);
        return QQuickTextureFactory::textureFactoryForImage(image_);
    }

private:
    mutable std::mutex mutex_;
    QImage image_;
};

// Few threads, so that drawing pages never crowds out the rest of the
// program; the pages nearest the reader are asked for first anyway.
// The pool belongs to the application, which waits for its drawing to end
// before it goes (and with it what the drawing uses). Only reached on the
// main thread.
QThreadPool& originalDrawing() {
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(2);
    }
    return *pool;
}

void drawOriginalPage(OriginalPageResponse* response, const QString& documentID, int page,
                      int width) {
    originalDrawing().start([response, documentID, page, width] {
        response->deliver(OriginalPageCache::shared().page(documentID, page, width));
    });
}

} // namespace

void keepOriginal(const OriginalFile& file) {
    OriginalPageCache::shared().keep(file.id, file.fileExtension, file.data);
}

OriginalPageImages::OriginalPageImages(AppModel& model) : model_(&model) {}

QQuickImageResponse* OriginalPageImages::requestImageResponse(const QString& id,
                                                              const QSize& requestedSize) {
    auto* response = new OriginalPageResponse;
    const QString path = id.section(QLatin1Char('?'), 0, 0);
    const QString documentID =
        QUrl::fromPercentEncoding(path.section(QLatin1Char('/'), 0, 0).toUtf8());
    bool number = false;
    const int page = path.section(QLatin1Char('/'), 1, 1).toInt(&number);
    const int width = requestedSize.width() > 0 ? requestedSize.width() : 900;
    // Everything starts from the main thread, where the model lives: a file
    // the cache does not hold yet is read there; the drawing happens off it.
    // The answer is never given before the caller has the response.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [model = model_, response, documentID, page, width, number] {
            if (!number || page < 0) {
                response->deliver({});
                return;
            }
            if (model && !OriginalPageCache::shared().holds(documentID)) {
                if (const auto record = previewRecord(*model, documentID)) {
                    if (const auto file = model->original(*record)) {
                        keepOriginal(*file);
                    }
                }
            }
            drawOriginalPage(response, documentID, page, width);
        },
        Qt::QueuedConnection);
    return response;
}

} // namespace rz
