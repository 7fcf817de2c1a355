#pragma once

#include "core/Instant.h"
#include "updates/UpdateCheck.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

namespace rz {

class NetworkGate;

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
// alert. It only ever reads the feed.
class Updates : public QObject {
    Q_OBJECT
    // Whether "Check for Updates…" may start a check: not while one runs.
    Q_PROPERTY(bool canCheck READ canCheck NOTIFY canCheckChanged)
    // The last check's report (an UpdateReport), or nothing; writing nothing
    // closes it.
    Q_PROPERTY(QVariant report READ report WRITE setReport NOTIFY reportChanged)
    // Whether the update purpose is on in the network gate. No check ever
    // starts by itself; while off, only checks the user asks for pass.
    Q_PROPERTY(
        bool automaticChecks READ automaticChecks WRITE setAutomaticChecks NOTIFY automaticChanged)

public:
    using Now = std::function<Instant()>;

    Updates(UpdateSettings settings, NetworkGate& gate, Now now, QObject* parent = nullptr);
    // Waits for a check still running.
    ~Updates() override;

    // The process's checker: the build's settings and the shared gate.
    static Updates& shared();

    bool canCheck() const { return !checking_; }
    bool checking() const { return checking_; }
    QVariant report() const { return report_; }
    void setReport(const QVariant& report);
    bool automaticChecks() const;
    void setAutomaticChecks(bool on);

    // Starts a check unless one runs; `checked` follows on the main thread.
    Q_INVOKABLE void checkNow();

Q_SIGNALS:
    void canCheckChanged();
    void reportChanged();
    void automaticChanged();
    void checked(const rz::UpdateOutcome& outcome);

private:
    void finish(const UpdateOutcome& outcome);

    UpdateSettings settings_;
    NetworkGate& gate_;
    Now now_;
    bool checking_ = false;
    QVariant report_;
    QFuture<void> running_;
};

} // namespace rz

Q_DECLARE_METATYPE(rz::UpdateReport)
