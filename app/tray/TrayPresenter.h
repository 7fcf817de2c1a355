#pragma once

#include "core/Instant.h"
#include "income/LocalCalendar.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace rz {

class AppModel;

// What the tray item's picture shows, the first that applies in this order.
enum class TrayState {
    paused,   // sync is paused
    failing,  // a mailbox failed to sync
    fetching, // mail is being fetched or a file is being read
    waiting,  // documents wait for review
    idle,
};

// The model's state as the tray item reads it, at one moment.
struct TrayFacts {
    Instant now{};
    Instant pausedUntil = Instant::min();
    std::int64_t reviewCount = 0;
    // One per mailbox that failed, in the model's order: the mailbox's name
    // and its last error.
    std::vector<std::pair<QString, QString>> mailErrors;
    // The first progress line of a mailbox being synced, when any is.
    std::optional<QString> progress;
    // Files are being read in the background.
    bool reading = false;
    // The latest sync of any mailbox or other source.
    std::optional<Instant> lastSync;
    bool hasSources = false;
    LocalCalendar calendar = LocalCalendar::utc();

    // The model's state now, by its clock.
    static TrayFacts of(const AppModel& model);

    bool paused() const { return pausedUntil > now; }
};

TrayState trayState(const TrayFacts& facts);

// The number drawn on the icon: nothing for 0, the number up to 99, "99+" above.
QString trayBadge(std::int64_t reviewCount);
// The item's tooltip, with the full number.
QString trayToolTip(std::int64_t reviewCount);
// The sync state as one line: progress, the pause, the last sync, or that
// nothing has synced.
QString traySyncLine(const TrayFacts& facts);

// What a menu entry does when chosen.
enum class TrayAction {
    none,
    openReview,
    openSources,
    syncNow,
    resume,
    pauseForAnHour,
    pauseUntilTomorrow,
    pauseUntilResumed,
    openApp,
    openSettings,
    quit,
};

struct TrayMenuEntry {
    QString title; // empty for a separator
    TrayAction action = TrayAction::none;
    bool enabled = true;
    bool bold = false;
    // A key sequence in portable text ("Ctrl+O"), or empty.
    QString shortcut;
    std::vector<TrayMenuEntry> submenu;

    bool separator() const { return title.isEmpty(); }
    bool operator==(const TrayMenuEntry&) const = default;
};

// The tray item's menu as it opens.
std::vector<TrayMenuEntry> trayMenu(const TrayFacts& facts);

// Where a pause chosen in the menu ends: an hour from now, 08:00 of the next
// day in `calendar` (a day from now when the calendar cannot tell), or the
// pause until resumed. None for any other action.
std::optional<Instant> pauseEnd(TrayAction action, Instant now, const LocalCalendar& calendar);

} // namespace rz
