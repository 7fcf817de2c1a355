#include "updates/Updates.h"

#include "core/Localized.h"
#include "core/Log.h"
#include "core/NetworkGate.h"

#include <QMetaObject>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace rz {

namespace {

QString updateText(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

UpdateReport UpdateReport::of(const UpdateOutcome& outcome) {
    UpdateReport report;
    switch (outcome.kind) {
    case UpdateOutcome::Kind::newer:
        report.title = updateText(L("A new version of Rizozazez Zudur is available"));
        report.link = updateText(outcome.link);
        report.newer = true;
        break;
    case UpdateOutcome::Kind::current:
        report.title = updateText(L("Rizozazez Zudur is up to date"));
        break;
    case UpdateOutcome::Kind::failed:
        report.title = updateText(L("Couldn't check for updates"));
        break;
    }
    report.message = updateText(outcome.message);
    return report;
}

Updates::Updates(UpdateSettings settings, NetworkGate& gate, Now now, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), gate_(gate), now_(std::move(now)) {}

Updates::~Updates() {
    running_.waitForFinished();
}

Updates& Updates::shared() {
    // Kept for the life of the process, as the menu command and its alert are.
    static Updates* const made = new Updates(UpdateSettings::build(), NetworkGate::shared(), [] {
        return std::chrono::time_point_cast<Instant::duration>(std::chrono::system_clock::now());
    });
    return *made;
}

void Updates::setReport(const QVariant& report) {
    report_ = report;
    Q_EMIT reportChanged();
}

bool Updates::automaticChecks() const {
    return gate_.policy().isOn(NetworkPurpose::updates);
}

void Updates::setAutomaticChecks(bool on) {
    const bool before = automaticChecks();
    gate_.update([on](NetworkPolicy& policy) { policy.set(NetworkPurpose::updates, on); });
    if (before != on) {
        Q_EMIT automaticChanged();
    }
}

void Updates::checkNow() {
    if (checking_) {
        return;
    }
    checking_ = true;
    Q_EMIT canCheckChanged();
    const Instant now = now_();
    QPointer<Updates> self(this);
    running_ = QtConcurrent::run([self, settings = settings_, &gate = gate_, now] {
        const UpdateOutcome outcome = checkForUpdates(gate, settings, now);
        // The object waits for this task before it goes, so `self` still
        // points at it here; the call itself runs later on its thread.
        QMetaObject::invokeMethod(
            self.data(),
            [self, outcome] {
                if (self) {
                    self->finish(outcome);
                }
            },
            Qt::QueuedConnection);
    });
}

void Updates::finish(const UpdateOutcome& outcome) {
    switch (outcome.kind) {
    case UpdateOutcome::Kind::newer:
        Log::note("Update found", LogField::version("version", outcome.version));
        break;
    case UpdateOutcome::Kind::current:
        Log::note("No update found");
        break;
    case UpdateOutcome::Kind::failed:
        Log::note("Update check not made", LogField::flag("asked", true),
                  LogField::value("reason", outcome.problem.value_or(UpdateProblem::unreachable)));
        break;
    }
    checking_ = false;
    Q_EMIT canCheckChanged();
    setReport(QVariant::fromValue(UpdateReport::of(outcome)));
    Q_EMIT checked(outcome);
}

} // namespace rz
