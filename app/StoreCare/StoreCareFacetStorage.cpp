#include "StoreCare/StoreCareFacet.h"
#include "model/AppModel.h"

namespace rz {

void StoreCareFacet::setBackupCadence(const std::string& cadence) {
    if (!model().store() || cadence == model().settings().backupCadence)
        return;
    auto updated = model().settings();
    updated.backupCadence = cadence;
    model().saveSettings(updated);
}

std::optional<StoreRestore::Found> StoreCareFacet::backupOfOpenStore() const {
    const auto destination = backupDestination();
    if (!model().store() || !destination)
        return std::nullopt;
    const std::string id = model().store()->storeID();
    if (id.empty())
        return std::nullopt;
    // Each store keeps its copy in a subfolder named after its id; the id is
    // checked again, so a folder renamed by hand is never taken for it.
    return StoreRestore::inspect(*destination / id, id);
}

std::filesystem::path StoreCareFacet::defaultRestoreTarget() const {
    // The sample store lives in the application's data folder.
    return model().services().folders.sampleStore.parent_path() / "Restored store";
}

std::filesystem::path StoreCareFacet::restoreTargetIn(const std::filesystem::path& chosen) {
    return chosen / "Rizozazez Zudur Store";
}

} // namespace rz
