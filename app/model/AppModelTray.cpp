#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/Format.h"

#include <memory>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace rz {

namespace {

constexpr std::string_view pausedUntilPreference = "Rizozazez.syncPausedUntil";

QString trayText(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

Instant AppModel::pauseUntilResumed() {
    // The latest whole second an Instant holds: a double carries it exactly,
    // so the stored value reads back as the same moment.
    return std::chrono::floor<std::chrono::seconds>(Instant::max());
}

void AppModel::pauseSync(Instant until) {
    setPausedUntil(until);
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(until.time_since_epoch()).count();
    try {
        services_.preferences->setValue(pausedUntilPreference, static_cast<double>(seconds));
    } catch (const std::exception& error) {
        // The pause holds for this session even when it cannot be kept.
        setErrorMessage(trayText(error.what()));
    }
    if (services_.mailWatchers) {
        services_.mailWatchers->stop();
    }
    services_.routines->updateMenuBar(*this);
    if (until == pauseUntilResumed()) {
        setToast(trayText(L("Sync paused until you resume it")));
    } else {
        const auto clock = services_.clock;
        setToast(trayText(L("Sync paused until %@",
                            {shortTime(until, clock->now(), clock->calendar()).toStdString()})));
    }
}

void AppModel::resumeSync() {
    if (!(pausedUntil_ > services_.clock->now())) {
        return;
    }
    setPausedUntil(Instant::min());
    try {
        services_.preferences->removeValue(pausedUntilPreference);
    } catch (const std::exception& error) {
        setErrorMessage(trayText(error.what()));
    }
    if (services_.mailWatchers) {
        services_.mailWatchers->start(*this);
    }
    services_.routines->updateMenuBar(*this);
}

QString AppModel::relative(Instant then, Instant now) {
    const long long minutes = std::chrono::duration_cast<std::chrono::minutes>(now - then).count();
    if (minutes < 1) {
        return trayText(L("just now"));
    }
    if (minutes < 60) {
        return trayText(L("%lld min ago", {minutes}));
    }
    if (minutes < 1440) {
        return trayText(L("%lld h ago", {minutes / 60}));
    }
    return trayText(L("%lld days ago", {minutes / 1440}));
}

QString AppModel::shortTime(Instant when, Instant now, const LocalCalendar& calendar) {
    const bool english = Interface::locale().starts_with("en");
    const auto day = calendar.day(when);
    const bool today = day && day == calendar.day(now);
    if (today) {
        return trayText(Format::moment(when, calendar.zoneId(), english, "HH:mm", "HHmm"));
    }
    return trayText(Format::moment(when, calendar.zoneId(), english, "d MMM HH:mm", "dMMMHHmm"));
}

} // namespace rz
