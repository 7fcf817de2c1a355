#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "model/ModelTypes.h"
#include "model/ReviewItem.h"
#include "model/Spoken.h"
#endif

#include <QObject>
#include <QPointer>
#include <QQuickAsyncImageProvider>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <set>
#include <string>

namespace rz {

class AppModel;

// The document a document window shows, found in what the model holds: the
// review queue first, then the library list. Nothing is found without an id
// or for a document in neither list.
std::optional<ReviewItem> windowItem(const AppModel& model, const QString& documentID);

// The record of a document whose original is to be drawn: from what the
// model holds, else read from the open store (a rejected document is in
// neither list). None without an id, a store or such a record; a failed read
// counts as none.
std::optional<DocumentRecord> previewRecord(AppModel& model, const QString& documentID);

// The fields the item's review reasons point at, each once.
std::set<std::string> flaggedFields(const ReviewItem& item);

// The field boxes as the page view draws them: [{field, page, x, y, width,
// height, flagged}] on the page's own axes, flagged when `flagged` names the
// field.
QVariantList pageBoxList(const std::vector<Spoken::FieldBox>& boxes,
                         const std::set<std::string>& flagged);

// Hands a read file to the shared page cache, which the "original" image
// provider draws from.
void keepOriginal(const OriginalFile& file);

// The window's title: the vendor's short name for a found document, else
// "Document".
QString windowTitle(const std::optional<ReviewItem>& item);

// What a document window shows, for QML as `OriginalDocument { model;
// documentID }`: whether the document is found, the title, its pages as
// "image://original/<id>/<page>" and the field boxes with the flagged ones
// marked. Everything is read again when the review queue, the library list
// or the store changes.
class OriginalDocument : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QString documentID READ documentID WRITE setDocumentID NOTIFY documentIDChanged)
    Q_PROPERTY(bool found READ found NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // [{source, width, height}] with the page's size in points.
    Q_PROPERTY(QVariantList pages READ pages NOTIFY changed)
    // [{field, page, x, y, width, height, flagged}] in page points.
    Q_PROPERTY(QVariantList boxes READ boxes NOTIFY changed)
    Q_PROPERTY(QStringList flagged READ flagged NOTIFY changed)

public:
    explicit OriginalDocument(QObject* parent = nullptr);

    QObject* model() const;
    void setModel(QObject* model);
    QString documentID() const { return documentID_; }
    void setDocumentID(const QString& documentID);

    bool found() const { return item_.has_value(); }
    QString title() const { return windowTitle(item_); }
    QVariantList pages() const { return pages_; }
    QVariantList boxes() const { return boxes_; }
    QStringList flagged() const;

Q_SIGNALS:
    void modelChanged();
    void documentIDChanged();
    void changed();

private:
    void refresh();

    QPointer<AppModel> model_;
    QString documentID_;
    std::optional<ReviewItem> item_;
    QVariantList pages_;
    QVariantList boxes_;
    int revision_ = 0;
};

// The pages of documents' originals for QML as "image://original/<document
// id>/<page index>", drawn at the requested width (900 pixels without one)
// off the main thread: the file comes from the shared page cache, or is read
// through the model's cache of originals on the main thread first. Add it to
// the engine under the name "original".
class OriginalPageImages : public QQuickAsyncImageProvider {
public:
    explicit OriginalPageImages(AppModel& model);

    QQuickImageResponse* requestImageResponse(const QString& id,
                                              const QSize& requestedSize) override;

private:
    QPointer<AppModel> model_;
};

} // namespace rz
