#pragma once

#include "core/Instant.h"
#include "updates/UpdateCheck.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace rz {

class NetworkGate;
class Preferences;

// What the last check found, as its alert shows it.
struct UpdateReport {
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString message MEMBER message CONSTANT)
    // Where to get a newer version (a web page); empty otherwise.
    Q_PROPERTY(QString link MEMBER link CONSTANT)
    Q_PROPERTY(bool newer MEMBER newer CONSTANT)

public:
    QString title;
    QString message;
    QString link;
    bool newer = false;

    static UpdateReport of(const UpdateOutcome& outcome);
    bool operator==(const UpdateReport&) const = default;
};

// The user's "Check for Updates…": one check at a time in the background,
// through the network gate, its outcome logged and kept in `report` for the
// alert. It only ever reads the feed. With automatic checks on and a feed
// named by the build, it also asks the feed by itself at most once a day, and
// shows the alert only when that finds a newer version. The automatic choice
// and the time of the last check are kept in this computer's preferences.
class Updates : public QObject {
    Q_OBJECT
    // Whether "Check for Updates…" may start a check: not while one runs.
    Q_PROPERTY(bool canCheck READ canCheck NOTIFY canCheckChanged)
    // The last check's report (an UpdateReport), or nothing; writing nothing
    // closes it.
    Q_PROPERTY(QVariant report READ report WRITE setReport NOTIFY reportChanged)
    // Whether the update purpose is on in the network gate: while off, only
    // checks the user asks for pass, and none starts by itself.
    Q_PROPERTY(
        bool automaticChecks READ automaticChecks WRITE setAutomaticChecks NOTIFY automaticChanged)

public:
    using Now = std::function<Instant()>;

    // The longest wait between two checks while automatic checks are on.
    static constexpr std::chrono::hours checkInterval{24};

    // With `preferences`, the stored automatic choice is carried into the
    // gate at once.
    Updates(UpdateSettings settings, NetworkGate& gate, Now now,
            std::shared_ptr<Preferences> preferences = nullptr, QObject* parent = nullptr);
    // Waits for a check still running.
    ~Updates() override;

    // The process's checker: the build's settings and the shared gate.
    static Updates& shared();

    bool canCheck() const { return !checking_; }
    bool checking() const { return checking_; }
    QVariant report() const { return report_; }
    void setReport(const QVariant& report);
    bool automaticChecks() const;
    // Switches the gate's purpose and keeps the choice.
    void setAutomaticChecks(bool on);
    // When the feed was last asked; none before the first check.
    std::optional<Instant> lastCheck() const;

    // Starts a check unless one runs; `checked` follows on the main thread.
    Q_INVOKABLE void checkNow();
    // Checks now and then, about every hour, whether an automatic check is
    // due, and starts it (checkIfDue).
    void startAutomaticChecks();
    // Starts a check of its own when automatic checks are on, the build names
    // a feed, none runs and the last was `checkInterval` ago or more.
    void checkIfDue();

Q_SIGNALS:
    void canCheckChanged();
    void reportChanged();
    void automaticChanged();
    void checked(const rz::UpdateOutcome& outcome);

private:
    void start(bool userInitiated);
    void finish(const UpdateOutcome& outcome, bool userInitiated);

    UpdateSettings settings_;
    NetworkGate& gate_;
    Now now_;
    std::shared_ptr<Preferences> preferences_;
    QTimer dueTimer_;
    bool checking_ = false;
    QVariant report_;
    QFuture<void> running_;
};

} // namespace rz

Q_DECLARE_METATYPE(rz::UpdateReport)
