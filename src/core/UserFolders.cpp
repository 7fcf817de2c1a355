/*
 * Finds per-user folders from environment variables, with the account database as a fallback for
 * the home folder only. Nothing is created, and no folder is checked for existence.
 */
#include "core/UserFolders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace rz {

namespace {

std::optional<std::filesystem::path> absoluteVariable(const char* name) {
    // An unset, empty or relative value counts as absent, so a result never depends on the current
    // directory.
    if (const char* value = std::getenv(name); value != nullptr && value[0] == '/') {
        return std::filesystem::path(value);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::filesystem::path> userHomeFolder() {
    if (auto home = absoluteVariable("HOME")) {
        return home;
    }
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A missing account returns 0 with `found` null, so both are tested. `pw_dir` points into
    // `buffer`, hence the copy into a path.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return std::filesystem::path(found->pw_dir);
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> userScratchFolder() {
    for (const char* variable : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME"}) {
        if (auto folder = absoluteVariable(variable)) {
            return folder;
        }
    }
    if (auto home = absoluteVariable("HOME")) {
        return *home / ".cache";
    }
    return std::nullopt;
}

} // namespace rz
