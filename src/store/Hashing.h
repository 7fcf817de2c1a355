#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace rz {

// Lower-case hexadecimal SHA-256 digests.
namespace Hashing {
std::string sha256Hex(std::span<const std::uint8_t> bytes);
// The file's bytes as they are on disk, read in 1 MiB pieces. Throws
// std::filesystem::filesystem_error when it cannot be opened or read.
std::string sha256Hex(const std::filesystem::path& file);
} // namespace Hashing

} // namespace rz
