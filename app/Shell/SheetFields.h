#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <vector>

// One modal of the main window as a Boolean property over its model field:
// it reads true while the field holds a value (or is true).
#define RZ_MODAL(field)                                                                            \
    Q_PROPERTY(bool field##Shown READ field##Shown WRITE set_##field##Shown NOTIFY changed)        \
public:                                                                                            \
    bool field##Shown() const {                                                                    \
        return shown(#field);                                                                      \
    }                                                                                              \
    void set_##field##Shown(bool value) {                                                          \
        write(#field, value);                                                                      \
    }                                                                                              \
                                                                                                   \
private:

namespace rz {

class AppModel;

struct MainModal;

// The sheets, alerts and confirmations of the main window, each driven by one
// model field. Whatever wants a modal sets its field; the modal shows while
// the field holds a value, and closing it empties the field. Writing false
// into one of the properties below empties its field (through the model's
// setter, so readers are told); writing true opens only the sheets kept in a
// Boolean field and does nothing for the others: a modal over a value is
// opened by whoever has the value. The alerts' and dialogs' texts and buttons
// are built here from the current value.
class SheetFields : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)

    RZ_MODAL(addingMailbox)
    RZ_MODAL(recordingInvoice)
    RZ_MODAL(verifying)
    RZ_MODAL(restoring)
    RZ_MODAL(ratePrompt)
    RZ_MODAL(emailDraft)
    RZ_MODAL(toolSheet)
    RZ_MODAL(verifyReport)
    RZ_MODAL(bulkApproving)
    RZ_MODAL(showingShortcuts)
    RZ_MODAL(feedbackMoment)
    RZ_MODAL(payingInvoice)
    RZ_MODAL(voidingInvoice)
    RZ_MODAL(comparing)
    RZ_MODAL(rejectedMatch)
    RZ_MODAL(intakeReport)
    RZ_MODAL(errorMessage)
    RZ_MODAL(latePrompt)
    RZ_MODAL(blocked)
    RZ_MODAL(movePrompt)
    RZ_MODAL(reopenPrompt)
    RZ_MODAL(closePrompt)

    // Whether these are the settings window's modals: the restore sheet and
    // the store check's report when its storage pane asked for them, and
    // nothing else; the main window's are every other.
    Q_PROPERTY(bool settingsWindow READ settingsWindow WRITE setSettingsWindow NOTIFY changed)

    // The field of the modal in front: a refusal (the error alert, the
    // blocking report) when one holds a value, otherwise `sheet`; empty
    // when none does.
    Q_PROPERTY(QString current READ current NOTIFY changed)
    // The field of the first other modal that holds a value, in the order
    // the window stacks them: it stays made, under a refusal it raised.
    Q_PROPERTY(QString sheet READ sheet NOTIFY changed)

    // The error alert.
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // The blocking alert: the message, its actions' titles in order, and the
    // button that only closes it ("Not now" beside actions, "OK" alone).
    Q_PROPERTY(QString blockedMessage READ blockedMessage NOTIFY changed)
    Q_PROPERTY(QStringList blockedActions READ blockedActions NOTIFY changed)
    Q_PROPERTY(QString blockedCancel READ blockedCancel NOTIFY changed)
    // The late-document dialog.
    Q_PROPERTY(QString lateTitle READ lateTitle NOTIFY changed)
    Q_PROPERTY(QString lateMessage READ lateMessage NOTIFY changed)
    Q_PROPERTY(QString lateSupplement READ lateSupplement NOTIFY changed)
    Q_PROPERTY(QString lateCurrent READ lateCurrent NOTIFY changed)
    // The move dialog.
    Q_PROPERTY(QString moveTitle READ moveTitle NOTIFY changed)
    Q_PROPERTY(QString moveMessage READ moveMessage NOTIFY changed)
    Q_PROPERTY(QString moveConfirm READ moveConfirm NOTIFY changed)
    Q_PROPERTY(QString moveKeep READ moveKeep NOTIFY changed)
    // The reopen-period sheet's request: the period's id (the sheet's
    // identity) and its name.
    Q_PROPERTY(QString reopenPeriodID READ reopenPeriodID NOTIFY changed)
    Q_PROPERTY(QString reopenLabel READ reopenLabel NOTIFY changed)
    // The close-anyway dialog.
    Q_PROPERTY(QString closeTitle READ closeTitle NOTIFY changed)
    Q_PROPERTY(QString closeMessage READ closeMessage NOTIFY changed)
    Q_PROPERTY(QString closeConfirm READ closeConfirm NOTIFY changed)

public:
    explicit SheetFields(QObject* parent = nullptr);
    explicit SheetFields(AppModel& model, QObject* parent = nullptr);

    QObject* model() const;
    void setModel(QObject* model);
    bool settingsWindow() const { return settingsWindow_; }
    void setSettingsWindow(bool settings);

    // The names of every modal property's field, in the order the window
    // stacks them.
    static QStringList fields();
    // Whether the modal over `field` shows; empties its field on false.
    bool shown(const char* field) const;
    void write(const char* field, bool value);

    QString current() const;
    QString sheet() const;
    QString errorText() const;
    QString blockedMessage() const;
    QStringList blockedActions() const;
    QString blockedCancel() const;
    QString lateTitle() const;
    QString lateMessage() const;
    QString lateSupplement() const;
    QString lateCurrent() const;
    QString moveTitle() const;
    QString moveMessage() const;
    QString moveConfirm() const;
    QString moveKeep() const;
    QString reopenPeriodID() const;
    QString reopenLabel() const;
    QString closeTitle() const;
    QString closeMessage() const;
    QString closeConfirm() const;

    // The blocking alert's action at `index`: the report is emptied first,
    // then the action runs.
    Q_INVOKABLE void runBlockedAction(int index);
    // The late-document dialog's two buttons: approve with the choice.
    Q_INVOKABLE void bookLate(bool asSupplement);
    // "Move to …": moves the document as the dialog shows it.
    Q_INVOKABLE void moveDocument();
    // The close question's button: "Close October 2026" closes the period
    // (the ledger may then ask again), "Close anyway" closes it with its
    // documents still in review.
    Q_INVOKABLE void closeAnyway();

Q_SIGNALS:
    void modelChanged();
    void changed();

private:
    void attach(AppModel* model);
    void followLanguage();
    // Whether `field` holds a value and its modal belongs to this window.
    bool holds(const MainModal& field) const;

    QPointer<AppModel> model_;
    // The sheets' fields followed on facets of the model.
    std::vector<QMetaObject::Connection> following_;
    bool settingsWindow_ = false;
};

} // namespace rz

#undef RZ_MODAL
