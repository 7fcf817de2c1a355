#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#endif
#include "model/ModelTypes.h"
#include "theme/ModelPresenter.h"

#include <QString>
#include <QVariantList>
#include <optional>

namespace rz {

// What a preview of a document's file shows, for QML as `OriginalFileView {
// model; documentID }`: `kind` is "pdf" for a PDF (its pages one under
// another), "picture" for any other file that reads as an image, and empty
// when there is no file to show (no id, no store, no such document, no file,
// or bytes that read as neither). `pages` holds the pages as
// [{source, width, height}], the source an "image://original/<id>/<page>"
// address and the size in points (a picture's in the points its text was
// read in, which its boxes are measured in). Read again when the document
// id, the store or the model's revision changes; the same file read again
// changes nothing.
class OriginalFileView : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString documentID READ documentID WRITE setDocumentID NOTIFY documentIDChanged)
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(QVariantList pages READ pages NOTIFY changed)
    // What stands in the place of the pages when there are none: "No
    // original", or, for a stored file that has no page to draw (a payout's
    // CSV), "A CSV file: no page to show".
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY changed)

public:
    explicit OriginalFileView(QObject* parent = nullptr);

    QString documentID() const { return documentID_; }
    void setDocumentID(const QString& documentID);
    QString kind() const { return kind_; }
    QVariantList pages() const { return pages_; }
    QString placeholder() const;

Q_SIGNALS:
    void documentIDChanged();

protected:
    void modelUpdated() override;

private:
    QString documentID_;
    QString kind_;
    QVariantList pages_;
    // The file the pages were read from.
    std::optional<OriginalFile> shown_;
    int revision_ = 0;
};

} // namespace rz
