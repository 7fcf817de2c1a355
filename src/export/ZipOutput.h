#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace rz {

// Where a ZIP archive goes. The caller keeps the output and reads or closes it
// once the writer is done with it.
class ZipOutput {
public:
    virtual ~ZipOutput() = default;
    // Bytes written so far: where the next write lands.
    virtual std::uint64_t offset() const = 0;
    virtual void write(std::span<const std::uint8_t> bytes) = 0;
};

// An archive written straight to a file, piece by piece.
class FileZipOutput : public ZipOutput {
public:
    // Creates `file` empty (replacing what is there) and opens it for writing;
    // throws std::filesystem::filesystem_error when it cannot.
    explicit FileZipOutput(const std::filesystem::path& file);
    ~FileZipOutput() override;
    FileZipOutput(const FileZipOutput&) = delete;
    FileZipOutput& operator=(const FileZipOutput&) = delete;

    std::uint64_t offset() const override { return offset_; }
    // Throws std::filesystem::filesystem_error; the offset then stays where it was.
    void write(std::span<const std::uint8_t> bytes) override;
    // Throws std::filesystem::filesystem_error when closing fails.
    void close();

private:
    std::filesystem::path file_;
    int descriptor_ = -1;
    std::uint64_t offset_ = 0;
};

// An archive assembled in memory.
class DataZipOutput : public ZipOutput {
public:
    std::uint64_t offset() const override { return data_.size(); }
    void write(std::span<const std::uint8_t> bytes) override;
    const std::vector<std::uint8_t>& data() const { return data_; }
    std::vector<std::uint8_t> takeData() { return std::move(data_); }

private:
    std::vector<std::uint8_t> data_;
};

} // namespace rz
