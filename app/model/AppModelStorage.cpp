#include "model/AppModel.h"

namespace rz {

void AppModel::setBackupCadence(const std::string& cadence) {
    if (!store_ || cadence == settings_.backupCadence)
        return;
    auto updated = settings_;
    updated.backupCadence = cadence;
    saveSettings(updated);
}

std::optional<StoreRestore::Found> AppModel::backupOfOpenStore() const {
    const auto destination = backupDestination();
    if (!store_ || !destination)
        return std::nullopt;
    const std::string id = store_->storeID();
    if (id.empty())
        return std::nullopt;
    // Each store keeps its copy in a subfolder named after its id; the id is
    // checked again, so a folder renamed by hand is never taken for it.
    return StoreRestore::inspect(*destination / id, id);
}

std::filesystem::path AppModel::defaultRestoreTarget() const {
    // The sample store lives in the application's data folder.
    return services_.folders.sampleStore.parent_path() / "Restored store";
}

std::filesystem::path AppModel::restoreTargetIn(const std::filesystem::path& chosen) {
    return chosen / "Rizozazez Zudur Store";
}

} // namespace rz
