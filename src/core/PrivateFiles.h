#pragma once

#include <filesystem>
#include <string_view>

namespace rz {

// File work for what this computer's user alone may read: folders 0700, files
// 0600, and whole-file replacement that leaves either the old or the new file.
namespace PrivateFiles {

// Writes all of `bytes`, going on after interruptions; false with errno set
// when a write fails.
bool writeAll(int descriptor, std::string_view bytes);

// Creates every missing folder of `folder` with mode 0700; false with errno set
// at the first one that cannot be made.
bool createFolders(const std::filesystem::path& folder);

// Puts `content` in place of `file`: written to a new 0600 file beside it,
// pushed to disk, renamed over it, and the folder's entry pushed to disk too.
// Returns 0, or the errno of the step that failed, the old file then left as it was.
int replace(const std::filesystem::path& file, std::string_view content);

} // namespace PrivateFiles
} // namespace rz
