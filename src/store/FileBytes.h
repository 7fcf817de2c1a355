#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace rz {

// Throws std::filesystem::filesystem_error naming `file`, the step and errno's value.
[[noreturn]] void throwFileError(const std::filesystem::path& file, const char* what, int error);

// The whole content of `file`, read through interruptions; throws
// std::filesystem::filesystem_error when it cannot be opened or read.
std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& file);

// Whether anything is at `file`, a dangling symbolic link included.
bool somethingAt(const std::filesystem::path& file);

// Fresh memory costs a page fault every 4 KiB on first touch, which for a
// large file outweighs the cipher. Asks the kernel for 2 MiB pages inside a
// large buffer that was reserved but not yet touched; only advice, so a
// refusal changes nothing.
void adviseLargeBuffer(std::uint8_t* data, std::size_t size);

// A file open for reading, closed when the object goes.
class FileReading {
public:
    // Throws std::filesystem::filesystem_error when the file cannot be opened.
    explicit FileReading(std::filesystem::path file);
    ~FileReading();
    FileReading(const FileReading&) = delete;
    FileReading& operator=(const FileReading&) = delete;

    // The file's size as it is now.
    std::int64_t size() const;
    // Fills the whole buffer with the file's next bytes; throws
    // std::filesystem::filesystem_error when a read fails or the file ends
    // first (it was cut while it was read).
    void fill(std::span<std::uint8_t> buffer);

private:
    std::filesystem::path file_;
    int descriptor_;
};

} // namespace rz
