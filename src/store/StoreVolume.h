#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace rz {

// Whether the disk a store sits on is encrypted, so that the application can
// warn when it is not.
namespace StoreVolume {

// Where the system describes its disks and mounts; the real ones in
// production, fixture trees in tests.
struct SystemView {
    std::filesystem::path sys = "/sys";
    std::filesystem::path mountInfo = "/proc/self/mountinfo";
    std::filesystem::path dev = "/dev";
};

// True when the file system holding `inside` is encrypted (an fscrypt
// folder, an ecryptfs mount, or a block device that rests on dm-crypt at
// every branch), false when its block device does not, absent when that
// cannot be told (network and memory file systems, unreadable system
// information). Never throws; blocks while it reads the system's files.
std::optional<bool> diskEncryption(const std::filesystem::path& inside);

// The same from the mount table and device tree of `view` alone (no fscrypt
// query, which needs the real folder).
std::optional<bool> diskEncryption(const std::filesystem::path& inside, const SystemView& view);

// The file system holding `inside`: what a program without special rights
// may still write there, and its whole size, in bytes.
struct Space {
    std::int64_t available = 0;
    std::int64_t total = 0;
};
// Absent when the system cannot tell. Never throws.
std::optional<Space> space(const std::filesystem::path& inside);

// What the store leaves free on its disk: taking files in stops below it, so
// that the database, its log and the manifest can still be written and the
// store opened, checked and backed up. A twentieth of the disk, at least
// 4 MiB and at most 256 MiB.
std::int64_t keptFree(std::int64_t total);

} // namespace StoreVolume

} // namespace rz
