#include "model/StoreCareRules.h"

#include "store/StoreCheck.h"

namespace rz::StoreCareRules {

bool backupDue(std::string_view cadence, std::optional<Instant> last, Instant now,
               std::optional<Instant> newestIntake) {
    if (cadence == "manual")
        return false;
    if (cadence == "daily")
        return !last || now - *last > dailyBackupAfter;
    return newestIntake && (!last || *newestIntake > *last);
}

bool quietCheckDue(const QuietCheckState& state) {
    if (!state.storeOpen || state.checkRunning || state.backupRunning || state.moveRunning ||
        !state.owner)
        return false;
    if (!StoreCheck::backgroundDue(state.lastVerified, state.now))
        return false;
    // A session that cannot say how long it was left alone is not idle.
    if (!state.idleFor || *state.idleFor < quietCheckIdle)
        return false;
    return state.onMains;
}

std::filesystem::path backupFolderFor(const std::filesystem::path& chosen) {
    auto folder = chosen;
    if (!folder.has_filename())
        folder = folder.parent_path(); // "/x/y/" names "/x/y"
    const auto name = folder.filename();
    if (name == "Rizozazez Zudur Backup" || name == "Rizozazez Backup")
        return folder;
    return folder / "Rizozazez Zudur Backup";
}

} // namespace rz::StoreCareRules
