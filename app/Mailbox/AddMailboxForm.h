#pragma once

#include "Intake/IntakeFacet.h"
#include "mail/OAuthProvider.h"
#include "model/SearchTyping.h"
#include "sources/MailServerLookup.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>

namespace rz {

class AppModel;

// The one-line note on where found settings came from; none for settings of
// the built-in table or a mere guess. `name` is the chosen service's name.
std::optional<QString> mailServerNote(const MailServerSettings& settings, const QString& name);

// The port a typed port text stands for: an optional sign and digits only;
// an empty or unreadable text is 993. The value may lie outside 0–65535.
long long typedMailPort(const QString& text);

// The part of an address the server lookup is keyed on: the text after its
// last at sign, lower-cased; the whole address when there is none.
QString mailAddressDomain(const QString& address);

// The browser sign-in of a mail service id ("gmail", "outlook"…): the
// model's own sign-in client where it sets one, the build's otherwise; none
// for a service without one.
std::optional<OAuthProvider> mailSignInProvider(const AppModel* model, const std::string& id);

// The add-mailbox sheet's form: its state, what it shows, and the server
// lookup, browser sign-in and password check behind it, over the model.
// The sheet binds to it and closes on `closeRequested`; nothing of the form
// outlives the sheet, and answers that arrive after it has gone are dropped.
class AddMailboxForm : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY changed)
    Q_PROPERTY(QString provider READ provider NOTIFY changed)
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY changed)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
    Q_PROPERTY(QString host READ host WRITE setHost NOTIFY changed)
    Q_PROPERTY(QString port READ port WRITE setPort NOTIFY changed)
    Q_PROPERTY(bool signIn READ signIn NOTIFY changed)
    Q_PROPERTY(QDate sinceDay READ sinceDay WRITE setSinceDay NOTIFY changed)
    // The day as the day field shows it: year, month and day as digits.
    Q_PROPERTY(QString sinceText READ sinceText NOTIFY changed)
    Q_PROPERTY(QString sincePlaceholder READ sincePlaceholder NOTIFY changed)
    Q_PROPERTY(QDate earliestSince READ earliestSince CONSTANT)
    Q_PROPERTY(QDate latestSince READ latestSince NOTIFY changed)
    Q_PROPERTY(bool working READ working NOTIFY changed)
    Q_PROPERTY(bool signing READ signing NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // Each service as {id, name}, in display order; read once per sheet, so
    // that typing does not remake the links.
    Q_PROPERTY(QVariantList providers READ providers CONSTANT)
    Q_PROPERTY(bool other READ other NOTIFY changed)
    Q_PROPERTY(bool usesSignIn READ usesSignIn NOTIFY changed)
    Q_PROPERTY(QString domain READ domain NOTIFY changed)
    // The sign-in row: shown for a service with a browser sign-in; its two
    // links while that sign-in is configured, else the sentence.
    Q_PROPERTY(bool signInRow READ signInRow NOTIFY changed)
    Q_PROPERTY(bool signInConfigured READ signInConfigured NOTIFY changed)
    Q_PROPERTY(QString signInLink READ signInLink NOTIFY changed)
    Q_PROPERTY(QString notConfiguredText READ notConfiguredText NOTIFY changed)
    Q_PROPERTY(QString passwordLabel READ passwordLabel NOTIFY changed)
    Q_PROPERTY(QString passwordPlaceholder READ passwordPlaceholder NOTIFY changed)
    Q_PROPERTY(QString foundNote READ foundNote NOTIFY changed)
    // Set while the server proposed for the address lies outside its domain.
    Q_PROPERTY(QString hostNotice READ hostNotice NOTIFY changed)
    Q_PROPERTY(QString explanation READ explanation NOTIFY changed)
    Q_PROPERTY(QString progress READ progress NOTIFY changed)
    Q_PROPERTY(QString primaryLabel READ primaryLabel NOTIFY changed)
    Q_PROPERTY(bool primaryEnabled READ primaryEnabled NOTIFY changed)
    Q_PROPERTY(int sheetHeight READ sheetHeight NOTIFY changed)

public:
    // The pause after the last change of the address's domain before the
    // server is looked up.
    static constexpr std::chrono::milliseconds lookupPause{600};

    explicit AddMailboxForm(QObject* parent = nullptr);
    ~AddMailboxForm() override;

    QObject* model() const;
    void setModel(QObject* model);

    const QString& provider() const { return provider_; }
    const QString& address() const { return address_; }
    void setAddress(const QString& address);
    const QString& password() const { return password_; }
    void setPassword(const QString& password);
    const QString& host() const { return host_; }
    void setHost(const QString& host);
    // The port as typed, in the interface's digits.
    QString port() const;
    void setPort(const QString& typed);
    bool signIn() const { return signIn_; }
    QDate sinceDay() const { return sinceDay_; }
    void setSinceDay(const QDate& day);
    // The day as the day field shows it, "yyyy-mm-dd" in the interface's
    // digits ("٢٠٢٤-٠١-٠١" with Arabic-Indic ones), and the example it
    // gives while empty.
    QString sinceText() const;
    QString sincePlaceholder() const;
    // A day typed into the day field ("yyyy-mm-dd", in either digits): kept
    // within the days offered; an unreadable text leaves the day as it was.
    Q_INVOKABLE void typeSince(const QString& text);
    QDate earliestSince() const { return {1990, 1, 1}; }
    QDate latestSince() const;
    bool working() const { return working_; }
    bool signing() const { return signing_ != nullptr; }
    const QString& error() const { return error_; }
    const std::optional<MailServerSettings>& found() const { return found_; }

    QVariantList providers() const;
    bool other() const { return provider_ == QStringLiteral("other"); }
    bool usesSignIn() const;
    QString domain() const { return mailAddressDomain(address_); }
    bool signInRow() const { return signInProvider().has_value(); }
    bool signInConfigured() const;
    QString signInLink() const;
    QString notConfiguredText() const;
    QString passwordLabel() const;
    QString passwordPlaceholder() const;
    QString foundNote() const;
    QString hostNotice() const;
    QString explanation() const;
    QString progress() const;
    QString primaryLabel() const;
    bool primaryEnabled() const;
    int sheetHeight() const { return other() ? 640 : 560; }

    // A provider link: switches the service, clears the error, and turns
    // browser sign-in on for Outlook alone.
    Q_INVOKABLE void chooseProvider(const QString& id);
    // The sign-in row's links.
    Q_INVOKABLE void chooseSignIn(bool browser);
    // The primary button (Return): signs in in the browser or checks the
    // password, then adds the mailbox. Does nothing while disabled.
    Q_INVOKABLE void add();
    // Cancel (Escape): ends a browser sign-in that waits and keeps the
    // sheet; otherwise asks for the sheet to close.
    Q_INVOKABLE void cancel();

    // Where the lookup's pause is timed; tests hand in a clock of their own.
    std::shared_ptr<DelayedCalls> delays = std::make_shared<QtDelayedCalls>();

Q_SIGNALS:
    void changed();
    // The mailbox was added, or Cancel closed the form.
    void closeRequested();

private:
    struct Current {
        QString id;
        QString name;
        QString help;
    };
    Current current() const;
    std::optional<OAuthProvider> signInProvider() const;
    // Restarts the lookup when its key (the domain while "other" is chosen)
    // changed.
    void keyMayHaveChanged();
    void startLookup();
    void adopt(const MailServerSettings& settings);
    void setError(const QString& error);
    void finishSignIn(const IntakeFacet::SignInOutcome& outcome);
    void finishPassword(const std::optional<QString>& message);

    QPointer<AppModel> model_;
    QString provider_ = QStringLiteral("gmail");
    QString address_;
    QString password_;
    QString host_;
    QString port_ = QStringLiteral("993");
    std::optional<MailServerSettings> found_;
    bool signIn_ = false;
    QDate sinceDay_;
    bool working_ = false;
    std::shared_ptr<std::stop_source> signing_;
    QString error_;

    QString lookupKey_;
    // Raised by every new lookup run; an answer of an older run is dropped.
    int lookupRun_ = 0;
    std::unique_ptr<PendingCall> lookupWait_;
};

} // namespace rz
