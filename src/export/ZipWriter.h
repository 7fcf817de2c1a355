#pragma once

#include "core/Error.h"
#include "core/Instant.h"
#include "export/ZipOutput.h"

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// Why the ZIP writer refused an entry or the directory. Only the entry's name,
// no sentence: callers say it in their own words.
class ZipError : public Error {
public:
    enum class Case { duplicateName, tooLarge, tooManyEntries };

    static ZipError duplicateName(std::string name);
    static ZipError tooLarge();
    static ZipError tooManyEntries();

    Case errorCase() const { return case_; }
    // The refused name for duplicateName; empty otherwise.
    const std::string& name() const { return name_; }
    bool operator==(const ZipError& other) const {
        return case_ == other.case_ && name_ == other.name_;
    }

    std::string errorDomain() const override { return "Export.ZipError"; }
    std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }

private:
    ZipError(Case errorCase, std::string name);
    Case case_;
    std::string name_;
};

// Writes one plain ZIP 2.0 archive: regular files with UTF-8 names, stored or
// raw-DEFLATE data, the final checksum and sizes already in each local header
// (no data descriptors), then the central directory and the end record. Every
// entry carries the same modification time. Entries go to the output as they
// are added; only the directory records wait for finish().
class ZipWriter {
public:
    enum class Method { stored, deflate };

    static constexpr std::size_t maximumEntries = 65535;
    static constexpr std::uint64_t maximumSize = 0xFFFFFFFEu;

    // Writes nothing yet. `modified` becomes every entry's time, in UTC;
    // instants before 1980 keep their month and day in the year 1980. Throws
    // ZipError::tooLarge for an instant after 2107, which the format cannot hold.
    ZipWriter(ZipOutput& output, Instant modified);

    // Writes the entry's local header and data. `deflate` keeps the data
    // stored when compression does not make it smaller. Throws
    // ZipError::duplicateName (names compared as canonically equivalent
    // Unicode text), tooManyEntries, tooLarge (also for a name beyond 65,535
    // bytes); a refused entry writes nothing and leaves its name free. Errors
    // of the output pass through unchanged.
    void add(std::string_view name, std::span<const std::uint8_t> data, Method method);
    // An entry's data made ready to be written: its CRC-32 and, for
    // `deflate`, its compressed bytes when they are fewer. It depends on the
    // data alone, so it may be made ahead, on any thread, and serve several
    // archives. `quick` compresses at zlib's quickest level, for data whose
    // few kilobytes saved are not worth the time (the default balances both);
    // `quickest` with libdeflate's, quicker still and as small.
    struct Packed {
        std::uint32_t crc = 0;
        std::optional<std::vector<std::uint8_t>> deflated;
    };
    enum class Effort { usual, quick, quickest };
    static Packed pack(std::span<const std::uint8_t> data, Method method,
                       Effort effort = Effort::usual);
    // add() of data already packed by pack() from these very bytes: the same
    // entry, the same checks and errors, without packing it again.
    void add(std::string_view name, std::span<const std::uint8_t> data, const Packed& packed);

    // Writes the central directory and the end record; does not close the output.
    void finish();

    std::uint16_t dosTime() const { return dosTime_; }
    std::uint16_t dosDate() const { return dosDate_; }

private:
    // Refuses the entry as add() describes; its name in composed form otherwise.
    std::string admit(std::string_view name, std::span<const std::uint8_t> data) const;
    void write(std::string composed, std::string_view name, std::span<const std::uint8_t> data,
               const Packed& packed);

    struct Entry {
        std::string name;
        std::uint16_t method;
        std::uint32_t crc;
        std::uint32_t compressedSize;
        std::uint32_t size;
        std::uint32_t offset;
    };

    ZipOutput& output_;
    std::vector<Entry> entries_;
    std::set<std::string> names_; // in composed form
    std::uint16_t dosTime_ = 0;
    std::uint16_t dosDate_ = 0;
};

} // namespace rz
