#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "mail/OAuthProvider.h"
#endif
#include "model/SearchTyping.h"
#include "sources/MailServerLookup.h"
#include "theme/ModelPresenter.h"

#include <QString>
#include <QVariantList>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace rz {

class AppModel;

namespace first_source {

// The messages counted for "Everything" from which the first scan is said
// to take hours.
inline constexpr std::int64_t fewHoursFrom = 20'000;

// One how-far-back option: "Last 24 months", "Last 12 months" or
// "Everything" (any other value), with "· ≈ 1,234 messages" when counted.
QString sinceLabel(int months, std::optional<std::int64_t> estimate);
// Whether the few-hours warning shows: "Everything" chosen, the count over,
// and no count under the threshold for it (no counts at all warns too).
bool warnsOfHours(int since, bool counting,
                  const std::optional<std::vector<std::int64_t>>& estimates);
// The note under the choice: counting, counted, or counts to come.
QString sinceNote(bool counting, bool counted);
// The settings the form works with for a domain: the built-in table's, the
// looked-up ones while they are for this domain, else "imap." and the
// domain (no host for a domain without a dot), port 993 over TLS.
MailServerSettings detectedSettings(const QString& domain,
                                    const std::optional<MailServerSettings>& found,
                                    const QString& foundFor);

} // namespace first_source

// The setup assistant's first-source step: the two tiles, the mailbox form
// with its provider recognition, adding the mailbox, and then the choice of
// how far back the first scan reads. The step's QML forwards `goBack`,
// `goNext` to the assistant's frame. All of it starts afresh with each
// visit: the step makes a new form each time it is shown.
class SourceStepForm : public ModelPresenter {
    Q_OBJECT
    // "tiles", "mailbox" or "since".
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY changed)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
    Q_PROPERTY(QString host READ host WRITE setHost NOTIFY changed)
    Q_PROPERTY(int since READ since WRITE setSince NOTIFY changed)
    Q_PROPERTY(bool working READ working NOTIFY changed)
    Q_PROPERTY(bool signing READ signing NOTIFY changed)
    Q_PROPERTY(bool signIn READ signIn NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString added READ added NOTIFY changed)
    Q_PROPERTY(bool counting READ counting NOTIFY changed)
    // The counts per option (24, 12, everything), empty while none; the
    // estimate writes them when it answers.
    Q_PROPERTY(QVariantList estimates READ estimates WRITE setEstimates NOTIFY changed)

    Q_PROPERTY(QString domain READ domain NOTIFY changed)
    Q_PROPERTY(QString provider READ provider NOTIFY changed)
    Q_PROPERTY(bool generic READ generic NOTIFY changed)
    Q_PROPERTY(bool usesSignIn READ usesSignIn NOTIFY changed)
    // The two links between browser sign-in and an app password.
    Q_PROPERTY(bool signInLinks READ signInLinks NOTIFY changed)
    Q_PROPERTY(QString signInLink READ signInLink NOTIFY changed)
    Q_PROPERTY(QString passwordLabel READ passwordLabel NOTIFY changed)
    Q_PROPERTY(QString serverPlaceholder READ serverPlaceholder NOTIFY changed)
    Q_PROPERTY(QString explanation READ explanation NOTIFY changed)
    Q_PROPERTY(QString exchangerNote READ exchangerNote NOTIFY changed)
    Q_PROPERTY(QString notConfigured READ notConfigured NOTIFY changed)
    Q_PROPERTY(QString hostNotice READ hostNotice NOTIFY changed)
    Q_PROPERTY(QString primaryText READ primaryText NOTIFY changed)
    Q_PROPERTY(bool primaryEnabled READ primaryEnabled NOTIFY changed)

    Q_PROPERTY(QString connectedText READ connectedText NOTIFY changed)
    // [{value, label}] for the picker: 24, 12, 0.
    Q_PROPERTY(QVariantList sinceOptions READ sinceOptions NOTIFY changed)
    Q_PROPERTY(QString sinceNote READ sinceNote NOTIFY changed)
    Q_PROPERTY(bool warnsOfHours READ warnsOfHours NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds lookupPause{600};

    explicit SourceStepForm(QObject* parent = nullptr);
    ~SourceStepForm() override;

    QString mode() const;
    const QString& address() const { return address_; }
    void setAddress(const QString& address);
    const QString& password() const { return password_; }
    void setPassword(const QString& password);
    const QString& host() const { return host_; }
    void setHost(const QString& host);
    int since() const { return since_; }
    void setSince(int since);
    bool working() const { return working_; }
    bool signing() const { return signing_ != nullptr; }
    bool signIn() const { return signIn_; }
    const QString& error() const { return error_; }
    const QString& added() const { return added_; }
    bool counting() const { return counting_; }
    QVariantList estimates() const;
    void setEstimates(const QVariantList& counts);

    // The part after the last at sign of the trimmed address, lower-cased.
    QString domain() const;
    MailServerSettings detected() const;
    QString provider() const { return QString::fromStdString(detected().provider); }
    bool generic() const { return detected().provider == "generic"; }
    bool usesSignIn() const;
    bool signInLinks() const;
    QString signInLink() const;
    QString passwordLabel() const;
    QString serverPlaceholder() const;
    QString explanation() const;
    QString exchangerNote() const;
    QString notConfigured() const;
    QString hostNotice() const;
    QString primaryText() const;
    bool primaryEnabled() const;
    QString connectedText() const;
    QVariantList sinceOptions() const;
    QString sinceNote() const;
    bool warnsOfHours() const;

    // The mailbox tile.
    Q_INVOKABLE void chooseMailbox();
    // The folder tile: the folder chooser, then on when the business has a
    // source.
    Q_INVOKABLE void chooseFolder();
    Q_INVOKABLE void chooseSignIn(bool browser);
    // The footer's Back: leaves a browser sign-in, then the form, then the step.
    Q_INVOKABLE void back();
    // The footer's primary button: adds the mailbox on the form, goes on
    // elsewhere. Does nothing while disabled.
    Q_INVOKABLE void primary();
    // After a mailbox was added: the choice of how far back for the source
    // the model selected, while its messages are counted; on at once when
    // nothing is selected.
    Q_INVOKABLE void connected();
    // "Start the scan": the first scan from the chosen day, then on.
    Q_INVOKABLE void startScan();

    // Where the lookup's pause is timed; tests hand in a clock of their own.
    std::shared_ptr<DelayedCalls> delays = std::make_shared<QtDelayedCalls>();

Q_SIGNALS:
    void goBack();
    void goNext();

private:
    struct Row {
        QString name;
        QString help;
    };
    Row providerRow() const;
    std::optional<OAuthProvider> signInProvider() const;
    void add();
    void domainMayHaveChanged();
    void finish(const std::optional<QString>& message);
    void modelUpdated() override;
    void leave();

    QString choice_;
    QString address_;
    QString password_;
    QString host_;
    int since_ = 24;
    bool working_ = false;
    QString error_;
    std::optional<MailServerSettings> found_;
    QString foundFor_;
    bool signIn_ = false;
    std::shared_ptr<std::stop_source> signing_;
    QString added_;
    std::optional<std::vector<std::int64_t>> estimates_;
    bool counting_ = false;

    // The folder chooser was asked for: the step goes on once a source is
    // there.
    bool folderAsked_ = false;
    bool left_ = false;
    QString lookupDomain_;
    // Raised by each new recognition; an older one's answer is dropped.
    int lookupRun_ = 0;
    std::unique_ptr<PendingCall> lookupWait_;
};

} // namespace rz
