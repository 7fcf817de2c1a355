/*
 * Marks an export bundle under construction by an exclusive `flock` on its folder under "exports",
 * held for as long as the BuildingFolder object lives. The kernel drops the lock when the owning
 * process ends, so a folder whose lock can be taken has no live build behind it. The cleaning
 * functions rely on this: they try each lock without waiting and treat only the folders they
 * obtain as unfinished.
 */
#include "store/BuildingFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace rz {

namespace fs = std::filesystem;

namespace {

// Close-on-exec matters because a descriptor inherited by a started program would keep the lock
// held after this process closed its own. A symbolic link at `folder` fails to open.
int openFolder(const fs::path& folder) {
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Whether the open folder is still the one at `folder`: a cleaner that
// took it between its creation and the lock has removed it.
bool stillThere(int descriptor, const fs::path& folder) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(descriptor, &opened) == 0 && ::lstat(folder.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// The building folders under the store's exports folder, live or not.
std::vector<std::string> buildingFolders(const fs::path& storeFolder) {
    std::vector<std::string> names;
    std::error_code error;
    // A missing or unreadable "exports" ends the loop at once and gives an empty list, not an
    // exception.
    for (fs::directory_iterator it(storeFolder / "exports", error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code statusError;
        if (name.starts_with(BuildingFolder::prefix) &&
            it->symlink_status(statusError).type() == fs::file_type::directory) {
            names.push_back(name);
        }
    }
    return names;
}

// Runs `dead` on each building folder no live build holds, while holding it.
template <class Dead>
std::vector<std::string> eachUnfinished(const fs::path& storeFolder, Dead&& dead) {
    std::vector<std::string> found;
    for (const std::string& name : buildingFolders(storeFolder)) {
        const fs::path folder = storeFolder / "exports" / name;
        const int descriptor = openFolder(folder);
        if (descriptor < 0) {
            continue;
        }
        // A live build makes this fail at once, and its folder is skipped. The lock is kept until
        // `dead` returns, so a build waiting for the same folder wakes only afterwards.
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            found.push_back("exports/" + name);
            dead(folder);
        }
        ::close(descriptor);
    }
    return found;
}

} // namespace

BuildingFolder::BuildingFolder(const fs::path& storeFolder, std::string_view bundleID)
    : path_(storeFolder / "exports" / (std::string(prefix) + std::string(bundleID))) {
    // If a cleaner removes the folder while attempt 0 waits for the lock, `stillThere` fails and
    // attempt 1 creates and locks a new one.
    for (int attempt = 0; attempt < 8; ++attempt) {
        fs::create_directories(path_);
        const int descriptor = openFolder(path_);
        if (descriptor < 0) {
            if (errno == ENOENT) {
                continue;
            }
            throw fs::filesystem_error("cannot open the bundle's building folder", path_,
                                       std::error_code(errno, std::generic_category()));
        }
        if (::flock(descriptor, LOCK_EX) == 0 && stillThere(descriptor, path_)) {
            descriptor_ = descriptor;
            return;
        }
        ::close(descriptor);
    }
    throw fs::filesystem_error("cannot hold the bundle's building folder", path_,
                               std::make_error_code(std::errc::resource_unavailable_try_again));
}

BuildingFolder::~BuildingFolder() {
    std::error_code ignored;
    // Removed before the descriptor is closed, so no cleaner can take the lock on a half-deleted
    // folder.
    fs::remove_all(path_, ignored);
    ::close(descriptor_);
}

std::vector<std::string> BuildingFolder::unfinished(const fs::path& storeFolder) {
    return eachUnfinished(storeFolder, [](const fs::path&) {});
}

std::vector<std::string> BuildingFolder::removeUnfinished(const fs::path& storeFolder) {
    std::vector<std::string> removed;
    for (const std::string& path : eachUnfinished(storeFolder, [](const fs::path& folder) {
             std::error_code ignored;
             fs::remove_all(folder, ignored);
         })) {
        // Removal errors are ignored above, so a folder still present is left out of the result.
        std::error_code error;
        if (!fs::exists(fs::symlink_status(storeFolder / path, error))) {
            removed.push_back(path);
        }
    }
    return removed;
}

} // namespace rz
