#pragma once

#include "core/Instant.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>

namespace rz::StoreCareRules {

// How often the store care looks whether a backup or a check is due.
inline constexpr std::chrono::seconds careEvery{900};
// How often the store lock is refreshed while the store is open.
inline constexpr std::chrono::seconds lockEvery{30};
inline constexpr std::chrono::seconds dailyBackupAfter{86'400};
// The quiet check waits for this much time without input.
inline constexpr std::chrono::seconds quietCheckIdle{600};

// Whether the timer should make a backup copy now. `cadence` is the store's
// "backup.cadence" ("daily", "after_sync" or "manual"; anything else counts
// as "after_sync"); `last` the newest snapshot in the backup folder (none:
// a copy is due); `newestIntake` the newest intake event the model holds.
bool backupDue(std::string_view cadence, std::optional<Instant> last, Instant now,
               std::optional<Instant> newestIntake);

// What the quiet background check looks at before it starts.
struct QuietCheckState {
    bool storeOpen = false;
    bool checkRunning = false;
    bool backupRunning = false;
    // The store is being moved: what the check writes would stay behind.
    bool moveRunning = false;
    bool owner = true;
    std::optional<Instant> lastVerified;
    Instant now;
    // Absent when the session cannot tell.
    std::optional<std::chrono::seconds> idleFor;
    bool onMains = true;
};
bool quietCheckDue(const QuietCheckState& state);

// The folder backups go to when the user chose `chosen`: the chosen folder
// itself when it is already named as a backup folder, else its subfolder
// "Rizozazez Zudur Backup".
std::filesystem::path backupFolderFor(const std::filesystem::path& chosen);

} // namespace rz::StoreCareRules
