#pragma once

#include "theme/ModelPresenter.h"

#include <QString>
#include <QVariantList>

namespace rz {

// The profile row of the settings and its sheet for QML, as
// `ProfileChoice { model }`.
class ProfileChoice : public ModelPresenter {
    Q_OBJECT
    // A store is open: the row shows.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString current READ current NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    // Neither a received copy nor a store made here: "Change…" is offered.
    Q_PROPERTY(bool changeable READ changeable NOTIFY changed)
    // The sheet opens on the other choice than the current one.
    Q_PROPERTY(bool startsAsAccountant READ startsAsAccountant NOTIFY changed)
    // The accountant's name the sheet starts with: the current accountant's,
    // else the business's accountant contact's, else empty.
    Q_PROPERTY(QString startingName READ startingName NOTIFY changed)

public:
    explicit ProfileChoice(QObject* parent = nullptr);

    bool shown() const;
    QString current() const;
    QString note() const;
    bool changeable() const;
    bool startsAsAccountant() const;
    QString startingName() const;

    Q_INVOKABLE bool canChange(const QString& words, bool asAccountant,
                               const QString& name) const;
    // Sends the change with the words exactly as typed; the sentence to
    // show, empty on success.
    Q_INVOKABLE QString change(bool asAccountant, const QString& name, const QString& words);

protected:
    void modelUpdated() override;

private:
    // Asked of the store once per change of the model, not at every redraw.
    bool madeHere_ = false;
};

// One document's notes for QML, as `NotesList { model; documentID }`:
// `notes` holds {id, text, resolved, line, help} oldest first.
class NotesList : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString documentID READ documentID WRITE setDocumentID NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(QVariantList notes READ notes NOTIFY changed)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY changed)

public:
    explicit NotesList(QObject* parent = nullptr);

    QString documentID() const { return documentID_; }
    void setDocumentID(const QString& id);
    QString heading() const { return heading_; }
    QVariantList notes() const { return notes_; }
    QString placeholder() const;

    Q_INVOKABLE bool canAdd(const QString& draft) const;
    Q_INVOKABLE void add(const QString& draft);
    Q_INVOKABLE void setResolved(const QString& noteID, bool resolved);

protected:
    void modelUpdated() override;

private:
    void refresh();

    QString documentID_;
    QString heading_;
    QVariantList notes_;
};

} // namespace rz
