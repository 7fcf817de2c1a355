#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "ledger/Entities.h"
#include "records/EmailTemplateRecord.h"
#endif
#include "theme/ModelPresenter.h"

#include <QString>
#include <QVariantList>

namespace rz {

// The business banner for QML, as `BusinessBannerState { model }`: which
// banner shows ("bundle", "readOnly" or "" for none), its sentence, and
// whether "Unarchive" is offered.
class BusinessBannerState : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool canUnarchive READ canUnarchive NOTIFY changed)

public:
    explicit BusinessBannerState(QObject* parent = nullptr);

    QString kind() const { return kind_; }
    QString text() const { return text_; }
    // Only the owner unarchives, and only an archived business.
    bool canUnarchive() const { return !archivedID_.isEmpty(); }

    Q_INVOKABLE void saveNotes();
    Q_INVOKABLE void closeBundle();
    // Unarchives the business the banner was drawn for, even when another
    // became active since.
    Q_INVOKABLE void unarchive();

protected:
    void modelUpdated() override;

private:
    void refresh();

    QString kind_;
    QString text_;
    QString archivedID_;
};

// The open-bundle sheet for QML, as `OpenBundleChoice { model; bundle }`.
class OpenBundleChoice : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString bundle READ bundle WRITE setBundle NOTIFY changed)
    Q_PROPERTY(QString fileName READ fileName NOTIFY changed)
    // The name last opened under on this computer, else the account's full
    // name.
    Q_PROPERTY(QString startingName READ startingName NOTIFY changed)

public:
    explicit OpenBundleChoice(QObject* parent = nullptr);

    QString bundle() const { return bundle_; }
    void setBundle(const QString& bundle);
    QString fileName() const;
    QString startingName() const;

    Q_INVOKABLE bool canOpen(const QString& name) const;
    // Starts opening the bundle under the name as typed; the sheet closes as
    // the model lets go of the waiting bundle.
    Q_INVOKABLE void open(const QString& name);
    // The bundle stops waiting.
    Q_INVOKABLE void cancel();

private:
    QString bundle_;
};

// The also-in notes of one document for QML, as
// `AlsoInList { model; documentID }`: `notes` holds {text, link} per other
// business that has the same document, in the store's order.
class AlsoInList : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString documentID READ documentID WRITE setDocumentID NOTIFY changed)
    Q_PROPERTY(QVariantList notes READ notes NOTIFY changed)

public:
    explicit AlsoInList(QObject* parent = nullptr);

    QString documentID() const { return documentID_; }
    void setDocumentID(const QString& id);
    QVariantList notes() const { return notes_; }

    // Makes the note's business active and shows the document there: in the
    // review queue while it waits for review, otherwise opened where it is.
    Q_INVOKABLE void show(int index);

protected:
    void modelUpdated() override;

private:
    void refresh();

    QString documentID_;
    std::vector<Entities::AlsoIn> hits_;
    QVariantList notes_;
};

} // namespace rz
