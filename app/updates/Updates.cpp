/*
 * Runs update checks on a worker pool and brings each outcome back to the object's own thread,
 * where it is logged, reported and signalled. Both ways in, checkNow and the hourly checkIfDue,
 * meet in start, which sets checking_; finish clears it, so checks don't overlap. The gate's
 * policy holds the automatic choice while the program runs, and the preferences carry it and the
 * last check's time to the next run.
 */
#include "updates/Updates.h"

#include "core/Localized.h"
#include "core/Log.h"
#include "core/NetworkGate.h"
#include "core/Preferences.h"
#include "model/NetworkPool.h"
#include "model/UpdatePreferences.h"

#include <QMetaObject>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace rz {

namespace {

QString updateText(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// Only a newer version sets link and newer; the other kinds keep the defaults, an empty link and
// false.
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

Updates::Updates(UpdateSettings settings, NetworkGate& gate, Now now,
                 std::shared_ptr<Preferences> preferences, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), gate_(gate), now_(std::move(now)),
      preferences_(std::move(preferences)) {
    if (preferences_) {
        const auto stored = preferences_->value(update_preferences::automaticChecks);
        // A missing value, or one that isn't a boolean, leaves the gate's policy as it was.
        if (stored && stored->is_boolean()) {
            const bool on = stored->get<bool>();
            gate_.update([on](NetworkPolicy& policy) { policy.set(NetworkPurpose::updates, on); });
        }
    }
    // Only prepared here: no tick comes until startAutomaticChecks. Hourly ticks find a due check
    // within about an hour; if 23 h 55 min have passed at one tick, the next one starts it.
    dueTimer_.setInterval(std::chrono::hours(1));
    connect(&dueTimer_, &QTimer::timeout, this, &Updates::checkIfDue);
}

Updates::~Updates() {
    // The task uses the gate by reference and posts to this object, so both must last until it
    // ends. Without a check ever started, this returns at once.
    running_.waitForFinished();
}

Updates& Updates::shared() {
    // Kept for the life of the process, as the menu command and its alert are.
    static Updates* const made = new Updates(
        UpdateSettings::build(), NetworkGate::shared(),
        [] {
            // This is wall-clock time, which can jump back; checkIfDue allows for that.
            return std::chrono::time_point_cast<Instant::duration>(
                std::chrono::system_clock::now());
        },
        Preferences::standard());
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
    // Read before the gate is changed, or the comparison below would find no difference and the
    // signal would not be sent.
    const bool before = automaticChecks();
    gate_.update([on](NetworkPolicy& policy) { policy.set(NetworkPurpose::updates, on); });
    if (preferences_) {
        try {
            preferences_->setValue(update_preferences::automaticChecks, on);
        } catch (const PreferencesError& error) {
            // The choice holds for this run; the next start goes back to the last kept one.
            Log::note("Update choice not kept", LogField::error(error));
        }
    }
    if (before != on) {
        Q_EMIT automaticChanged();
    }
}

std::optional<Instant> Updates::lastCheck() const {
    return preferences_ ? preferences_->instant(update_preferences::lastCheck) : std::nullopt;
}

void Updates::checkNow() {
    start(true);
}

void Updates::startAutomaticChecks() {
    dueTimer_.start();
    // The timer's first tick is an hour away, so a check already due is started here.
    checkIfDue();
}

void Updates::checkIfDue() {
    if (checking_ || settings_.feedUrl.empty() || !automaticChecks()) {
        return;
    }
    const auto last = lastCheck();
    // A last check in the future (a clock set back) counts as long ago.
    const Instant now = now_();
    // Without the first test, a time stored 72 hours ahead would give a negative wait, below the
    // interval, and hold checks back for 96 hours. A wait of exactly 24 hours is due.
    if (last && *last <= now && now - *last < checkInterval) {
        return;
    }
    start(false);
}

void Updates::start(bool userInitiated) {
    if (checking_) {
        return;
    }
    // Set before the task is queued, so a second call made meanwhile returns above.
    checking_ = true;
    Q_EMIT canCheckChanged();
    const Instant now = now_();
    QPointer<Updates> self(this);
    // The settings are copied for the worker thread. `now` is taken once, so the time kept as the
    // last check is when it started, not when the answer came.
    auto check = [self, settings = settings_, &gate = gate_, now, userInitiated] {
        const UpdateOutcome outcome = checkForUpdates(gate, settings, now, userInitiated);
        // The object waits for this task before it goes, so `self` still
        // points at it here; the call itself runs later on its thread.
        QMetaObject::invokeMethod(
            self.data(),
            [self, outcome, userInitiated, now] {
                if (!self) {
                    return;
                }
                // Only a check that went out to the feed counts as made.
                const bool asked = outcome.problem != UpdateProblem::notConfigured &&
                                   outcome.problem != UpdateProblem::refused;
                // A failed attempt such as offline counts too, and so does the user's own check:
                // either puts the next automatic one off by a day.
                if (asked && self->preferences_) {
                    // Caught here so that finish still runs; otherwise checking_ would stay set
                    // and no further check could start.
                    try {
                        self->preferences_->setInstant(update_preferences::lastCheck, now);
                    } catch (const PreferencesError& error) {
                        Log::note("Update check time not kept", LogField::error(error));
                    }
                }
                self->finish(outcome, userInitiated);
            },
            Qt::QueuedConnection);
    };
    // Kept for the destructor to wait on.
    running_ = QtConcurrent::run(&networkPool(), std::move(check));
}

void Updates::finish(const UpdateOutcome& outcome, bool userInitiated) {
    switch (outcome.kind) {
    case UpdateOutcome::Kind::newer:
        Log::note("Update found", LogField::version("version", outcome.version));
        break;
    case UpdateOutcome::Kind::current:
        Log::note("No update found");
        break;
    case UpdateOutcome::Kind::failed:
        // "asked" in the log means the user asked for the check, unlike the local `asked` in
        // start.
        Log::note("Update check not made", LogField::flag("asked", userInitiated),
                  LogField::value("reason", outcome.problem.value_or(UpdateProblem::unreachable)));
        break;
    }
    // Cleared before any signal goes out, so a slot may start the next check at once.
    checking_ = false;
    Q_EMIT canCheckChanged();
    // A check of its own speaks only of a newer version; the person's own
    // check always answers.
    if (userInitiated || outcome.kind == UpdateOutcome::Kind::newer) {
        setReport(QVariant::fromValue(UpdateReport::of(outcome)));
    }
    // Sent for quiet outcomes too, and last, when the report is already up to date.
    Q_EMIT checked(outcome);
}

} // namespace rz
