#pragma once

#include "core/Error.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// Why an archive or one of its entries could not be read. Carries the entry's
// name ("central directory" when the directory itself is damaged), no
// sentence: callers say it in their own words.
class ZipReadError : public Error {
public:
    enum class Case { unsupported, damaged, notAZip };

    static ZipReadError unsupported(std::string name);
    static ZipReadError damaged(std::string name);
    static ZipReadError notAZip();

    Case errorCase() const { return case_; }
    const std::string& name() const { return name_; }
    bool operator==(const ZipReadError& other) const {
        return case_ == other.case_ && name_ == other.name_;
    }

    std::string errorDomain() const override { return "Export.ZipReadError"; }
    std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }

private:
    ZipReadError(Case errorCase, std::string name);
    Case case_;
    std::string name_;
};

// Where a reader takes the archive's bytes from: a file read piece by piece
// at given offsets, or bytes in memory.
class ZipSource {
public:
    virtual ~ZipSource() = default;
    // The archive's size when the reader was made.
    virtual std::uint64_t size() const = 0;
    // Fills `buffer` with the bytes at `offset`; false when they are no
    // longer all there (the file was cut or changed meanwhile).
    virtual bool read(std::uint64_t offset, std::span<std::uint8_t> buffer) const = 0;
};

// Reads plain ZIP archives: stored and DEFLATE entries with UTF-8 or Latin-1
// names (an unflagged name that is well-formed UTF-8 is read as UTF-8). No encryption, no ZIP64, no
// entry above two thousand million bytes. The central directory is indexed once, when the reader is
// made; entries are then read by name and held to their recorded size and CRC-32. A file is read
// through small buffers as it is needed, never mapped, so a file cut or changed underneath gives a
// damaged entry rather than a crash, and memory grows only with what an entry really holds.
class ZipReader {
public:
    struct Entry {
        std::string name;
        std::uint16_t method = 0;
        std::uint32_t crc = 0;
        std::uint64_t compressedSize = 0;
        std::uint64_t size = 0;
        std::uint64_t localOffset = 0;
        bool encrypted = false;
        bool operator==(const Entry&) const = default;
    };

    // Two thousand million bytes, stored or uncompressed.
    static constexpr std::uint64_t maximumSize = 2'000'000'000;
    // The end record with the longest archive comment.
    static constexpr std::uint64_t endSearchSpan = 22 + 65535;

    // Opens the file and indexes its directory. Throws
    // std::filesystem::filesystem_error when the file cannot be opened, and
    // ZipReadError.
    static ZipReader open(const std::filesystem::path& file);
    // Over bytes in memory. Throws ZipReadError.
    explicit ZipReader(std::vector<std::uint8_t> data);
    explicit ZipReader(std::span<const std::uint8_t> data);
    explicit ZipReader(std::shared_ptr<const ZipSource> source);

    // Entries by name, in canonically composed form: a later record of a name
    // replaces an earlier one. Directory entries are left out.
    const std::map<std::string, Entry>& entries() const { return entries_; }
    // The names, sorted by the bytes of their composed form.
    std::vector<std::string> names() const;
    // The entry of that name (compared as canonically equivalent text).
    const Entry* entry(std::string_view name) const;

    // The entry's bytes, or absent when the archive has no entry of that
    // name. Throws ZipReadError: unsupported for an encrypted entry, a method
    // other than stored and DEFLATE, or one larger than `largest` bytes;
    // damaged when its data is not all there or does not match its size and
    // CRC-32. Memory grows with the bytes actually produced, never beyond
    // the recorded size.
    std::optional<std::vector<std::uint8_t>> data(std::string_view name,
                                                  std::uint64_t largest = maximumSize) const;

private:
    void readDirectory();
    std::vector<std::uint8_t> inflate(std::uint64_t offset, const Entry& entry) const;

    std::shared_ptr<const ZipSource> source_;
    std::map<std::string, Entry> entries_;
};

} // namespace rz
