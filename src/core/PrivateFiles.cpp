/*
 * Writes files by way of a temporary sibling: replace fills it through writeAll, syncs it and
 * renames it over the target. Failures come back through errno or as its value, and replace does
 * not call createFolders, so the folder must already exist.
 */
#include "core/PrivateFiles.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace rz::PrivateFiles {

bool writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool createFolders(const std::filesystem::path& folder) {
    std::filesystem::path built;
    for (const auto& part : folder) {
        built /= part;
        // A path with a trailing slash, such as "a/b/", ends in an empty part that names no
        // further folder.
        if (part.empty()) {
            continue;
        }
        if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    return true;
}

int replace(const std::filesystem::path& file, std::string_view content) {
    // Beside the target, so the rename stays within one file system.
    std::string aside = file.string() + ".XXXXXX";
    const int descriptor = ::mkostemp(aside.data(), O_CLOEXEC); // created 0600
    if (descriptor < 0) {
        return errno;
    }
    const bool written = writeAll(descriptor, content) && ::fsync(descriptor) == 0;
    // Saved at once, since close and unlink may overwrite errno.
    const int writeError = errno;
    ::close(descriptor);
    if (!written || ::rename(aside.c_str(), file.c_str()) != 0) {
        const int error = written ? errno : writeError;
        ::unlink(aside.c_str());
        return error;
    }
    // The rename itself becomes durable with the folder's entry.
    const auto folder = file.parent_path();
    if (const int folderDescriptor =
            ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        folderDescriptor >= 0) {
        ::fsync(folderDescriptor);
        ::close(folderDescriptor);
    }
    return 0;
}

} // namespace rz::PrivateFiles
