#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace rz {

// Throws std::filesystem::filesystem_error naming `file`, the step and errno's value.
[[noreturn]] void throwFileError(const std::filesystem::path& file, const char* what, int error);

// The whole content of `file`, read through interruptions; throws
// std::filesystem::filesystem_error when it cannot be opened or read.
std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& file);

// Whether anything is at `file`, a dangling symbolic link included.
bool somethingAt(const std::filesystem::path& file);

} // namespace rz
