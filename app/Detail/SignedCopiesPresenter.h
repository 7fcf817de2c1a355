#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "records/SignatureEventRecord.h"
#endif
#include "theme/ModelPresenter.h"

#include <QString>
#include <QVariantList>
#include <vector>

namespace rz {

// The detail pane's signed-copies section for QML, as `SignedCopies { model;
// documentID }`: the document's signed copies, newest first, with what each
// carries and the actions it offers; each action is one model operation
// with the copy's record.
class SignedCopiesPresenter : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString documentID READ documentID WRITE setDocumentID NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    // [{id, fileName, details, certificate, locked, signAgainTip}].
    Q_PROPERTY(QVariantList copies READ copies NOTIFY changed)

public:
    explicit SignedCopiesPresenter(QObject* parent = nullptr);

    QString documentID() const { return documentID_; }
    void setDocumentID(const QString& id);

    QString heading() const;
    QVariantList copies() const;

    // Opens the verification sheet for the copy.
    Q_INVOKABLE void verify(const QString& copyID);
    // Opens signing over the copy; nothing for a locked copy.
    Q_INVOKABLE void signAgain(const QString& copyID);
    // Saves the copy's PDF where the user chooses.
    Q_INVOKABLE void saveCopy(const QString& copyID);

protected:
    void modelUpdated() override;

private:
    const SignatureEventRecord* copy(const QString& copyID) const;

    QString documentID_;
    // Read again at every change of the model.
    std::vector<SignatureEventRecord> copies_;
};

} // namespace rz
