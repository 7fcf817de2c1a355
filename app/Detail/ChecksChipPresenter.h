#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "model/ReviewItem.h"
#endif
#include "theme/ModelPresenter.h"

#include <QString>
#include <QVariantList>

namespace rz {

// The detail header's checks chip for QML, as `ChecksChip { model;
// documentID }`: how many review reasons are left to look at before
// approving, their sentences, and what choosing one does.
class ChecksChipPresenter : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString documentID READ documentID WRITE setDocumentID NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    // [{text, field}]: `field` is "" for a check that names no field.
    Q_PROPERTY(QVariantList checks READ checks NOTIFY changed)

public:
    explicit ChecksChipPresenter(QObject* parent = nullptr);

    QString documentID() const { return documentID_; }
    void setDocumentID(const QString& id);

    int count() const;
    QString countText() const;
    QVariantList checks() const;

    // A check was chosen: for a field with a typed editor on a document that
    // may be edited, the editing mode starts (when it is not on already) and
    // the answer is true: the field's editor takes the focus. False for any
    // other field, which is only marked.
    Q_INVOKABLE bool open(const QString& field);

private:
    const ReviewItem* item() const;

    QString documentID_;
};

} // namespace rz
