/*
 * Pauses and resumes syncing through one end time, held in memory and in the preferences; a time
 * later than the clock means paused. Pausing stops the mail watchers and resuming starts them, and
 * both update the menu bar once the new time is set.
 */
#include "Intake/IntakeFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/Moments.h"

namespace rz {

namespace {

constexpr std::string_view pausedUntilPreference = "Rizozazez.syncPausedUntil";

QString trayText(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

Instant IntakeFacet::pauseUntilResumed() {
    // The latest whole second an Instant holds: a double carries it exactly,
    // so the stored value reads back as the same moment.
    return std::chrono::floor<std::chrono::seconds>(Instant::max());
}

void IntakeFacet::pauseSync(Instant until) {
    setPausedUntil(until);
    // The preference holds whole seconds since the epoch, so a fraction of a second in `until`
    // stays in memory only.
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(until.time_since_epoch()).count();
    try {
        model().services().preferences->setValue(pausedUntilPreference,
                                                 static_cast<double>(seconds));
    } catch (const std::exception& error) {
        // The pause holds for this session even when it cannot be kept.
        model().setErrorMessage(trayText(error.what()));
    }
    if (model().services().mailWatchers) {
        model().services().mailWatchers->stop();
    }
    model().services().routines->updateMenuBar(model());
    // The open-ended pause has its own wording, since its far-off end would mean nothing as a time
    // of day.
    if (until == pauseUntilResumed()) {
        model().setToast(trayText(L("Sync paused until you resume it")));
    } else {
        const auto clock = model().services().clock;
        model().setWordedToast(Worded::of([=] {
            return L("Sync paused until %@",
                     {Moments::shortTime(until, clock->now(), clock->calendar()).toStdString()});
        }));
    }
}

void IntakeFacet::resumeSync() {
    // A pause that has already run out, or ends exactly now, leaves nothing to resume.
    if (!(pausedUntil_ > model().services().clock->now())) {
        return;
    }
    // The earliest Instant is never later than the clock, so it stands for no pause.
    setPausedUntil(Instant::min());
    try {
        model().services().preferences->removeValue(pausedUntilPreference);
    } catch (const std::exception& error) {
        model().setErrorMessage(trayText(error.what()));
    }
    if (model().services().mailWatchers) {
        model().services().mailWatchers->start(model());
    }
    model().services().routines->updateMenuBar(model());
}

} // namespace rz
