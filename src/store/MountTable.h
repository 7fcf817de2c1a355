#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// One mounted file system, as a line of /proc/self/mountinfo describes it.
struct Mount {
    unsigned major = 0;
    unsigned minor = 0;
    // Where it is mounted, with the kernel's octal escapes undone.
    std::filesystem::path mountPoint;
    std::string fileSystemType;
    // The mounted device or the file system's own source text.
    std::string source;
    bool operator==(const Mount&) const = default;
};

namespace MountTable {

// The mounts of a mountinfo text in its order; lines that do not read are
// left out.
std::vector<Mount> parse(std::string_view mountInfo);

// The text of a mountinfo file (at most a few MiB); empty when it cannot be read.
std::string read(const std::filesystem::path& file = "/proc/self/mountinfo");

// The mount that holds `path` (absolute): the one with the longest mount
// point above it, the last listed of equals (a later mount hides an earlier).
std::optional<Mount> holding(const std::vector<Mount>& mounts, const std::filesystem::path& path);

} // namespace MountTable

} // namespace rz
