#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "records/DerivedFileRecord.h"
#endif
#include "theme/ModelPresenter.h"

#include <QString>
#include <QVariantList>
#include <optional>
#include <string>
#include <vector>

namespace rz {

namespace copies_list {

// A copy's name: "Part 2" for a split part that knows its number, else
// the tool's word and the day it was made ("Rotated · 3 Nov").
QString name(const DerivedFileRecord& copy);
// "3 p · 250 KB", or the size alone when the page count is unknown.
QString details(const DerivedFileRecord& copy);

} // namespace copies_list

// The document detail's list of copies the PDF tools made, for QML as
// `CopiesList { model; documentID }`: each copy with its name and size,
// which one goes to the accountant, and choosing, saving and deleting one.
class CopiesList : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString documentID READ documentID WRITE setDocumentID NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    // [{id, name, details, chosen, redacted}], newest first.
    Q_PROPERTY(QVariantList copies READ copies NOTIFY changed)
    // A copy goes to the accountant in place of the original.
    Q_PROPERTY(bool overridden READ overridden NOTIFY changed)

public:
    explicit CopiesList(QObject* parent = nullptr);

    QString documentID() const { return documentID_; }
    void setDocumentID(const QString& id);
    QString heading() const;
    QVariantList copies() const;
    bool overridden() const { return exportPath_.has_value(); }

    // Makes the copy the one the accountant gets, or when it is already,
    // gives the original back.
    Q_INVOKABLE void toggle(const QString& copyID);
    // Saves the copy's PDF where the user chooses.
    Q_INVOKABLE void save(const QString& copyID);
    // Deletes the copy (the accountant gets the original again if it was
    // the chosen one).
    Q_INVOKABLE void remove(const QString& copyID);

protected:
    void modelUpdated() override;

private:
    std::optional<DerivedFileRecord> copy(const QString& copyID) const;
    bool chosen(const DerivedFileRecord& copy) const;

    QString documentID_;
    std::vector<DerivedFileRecord> copies_;
    std::optional<std::string> exportPath_;
};

} // namespace rz
