#pragma once

#include <filesystem>
#include <optional>

namespace rz {

// The user's home folder: $HOME when it is an absolute path, else the account's
// entry; nothing when neither says.
std::optional<std::filesystem::path> userHomeFolder();

// The folder the user alone uses for scratch files: $XDG_RUNTIME_DIR, else
// $XDG_CACHE_HOME, else ~/.cache (each only when absolute); nothing when none
// is known.
std::optional<std::filesystem::path> userScratchFolder();

} // namespace rz
