#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// The folder a bundle's parts are written in, "exports/.building-" + the
// bundle id under the store folder, until they are moved out whole. The
// parts hold originals in the clear, so the folder must never outlive its
// build: the build removes it on every way out, and a build that was killed
// is found by its folder being held by no one. The holder keeps a lock on
// the open folder for as long as it lives; the system drops the lock with
// the process, however it ends.
class BuildingFolder {
public:
    static constexpr std::string_view prefix = ".building-";

    // Creates the folder (with any missing parents) and holds it. Throws
    // the file system's error.
    BuildingFolder(const std::filesystem::path& storeFolder, std::string_view bundleID);
    BuildingFolder(const BuildingFolder&) = delete;
    BuildingFolder& operator=(const BuildingFolder&) = delete;
    // Removes the folder with what is in it; a failure is ignored.
    ~BuildingFolder();

    const std::filesystem::path& path() const { return path_; }

    // The store-relative paths of building folders that no live build
    // holds: what builds cut short left behind.
    static std::vector<std::string> unfinished(const std::filesystem::path& storeFolder);
    // Removes those folders and gives the paths of the ones removed. Never
    // throws.
    static std::vector<std::string> removeUnfinished(const std::filesystem::path& storeFolder);

private:
    std::filesystem::path path_;
    int descriptor_ = -1;
};

} // namespace rz
