/*
 * Builds a ZIP archive front to back on a ZipOutput, so no byte already written is ever patched.
 * Both forms of add() go through admit(), which checks the entry, and then write(), which emits
 * the local header and data and remembers a record. The constructor fixes one DOS date and time
 * that all headers share. finish() turns the remembered records into the central directory and has
 * to come after the last add(), since the directory describes the entries known at that moment.
 */
#include "export/ZipWriter.h"

#include "export/CRC32.h"
#include "export/Deflate.h"
#include "export/ZipNames.h"

#include <chrono>

namespace rz {

// The base class is initialised first and copies the name into its message, so moving the name
// into name_ afterwards loses nothing.
ZipError::ZipError(Case errorCase, std::string name)
    : Error(errorCase == Case::duplicateName ? "ZIP entry name taken: " + name
            : errorCase == Case::tooLarge    ? std::string("ZIP archive too large")
                                             : std::string("Too many ZIP entries")),
      case_(errorCase), name_(std::move(name)) {}

ZipError ZipError::duplicateName(std::string name) {
    return ZipError(Case::duplicateName, std::move(name));
}
ZipError ZipError::tooLarge() {
    return ZipError(Case::tooLarge, {});
}
ZipError ZipError::tooManyEntries() {
    return ZipError(Case::tooManyEntries, {});
}

namespace {

// Low byte first, as ZIP requires: 0x0314 goes out as 14 03.
void zipPut16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void zipPut32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
    }
}

std::span<const std::uint8_t> zipBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

constexpr std::uint16_t zipVersion = 20;
constexpr std::uint16_t zipVersionMadeBy = 0x0314; // Unix, 2.0
// Bit 11 of the flags, which tells readers that the name is UTF-8. Names are written byte for
// byte, so callers must pass UTF-8.
constexpr std::uint16_t zipUtf8Flag = 0x0800;
// The Unix mode sits in the upper 16 bits of the external attributes.
constexpr std::uint32_t zipRegularFile = 0x81A40000; // mode 0100644

} // namespace

ZipWriter::ZipWriter(ZipOutput& output, Instant modified) : output_(output) {
    using namespace std::chrono;
    // floor rounds towards the past, so the time of day stays non-negative even for instants
    // before 1970.
    const auto day = floor<days>(modified);
    const year_month_day date(day);
    const hh_mm_ss<nanoseconds> time(modified - day);
    const int year = static_cast<int>(date.year());
    if (year > 2107) {
        throw ZipError::tooLarge();
    }
    // The year takes seven bits counted from 1980, so 2107 gives 127, the largest that fits.
    const auto yearField = static_cast<std::uint16_t>(year < 1980 ? 0 : year - 1980);
    // For 15 March 2024: 44 * 512 + 3 * 32 + 15 = 22639.
    dosDate_ =
        static_cast<std::uint16_t>(yearField * 512 + static_cast<unsigned>(date.month()) * 32 +
                                   static_cast<unsigned>(date.day()));
    // Seconds are kept in steps of two: 13:45:30 gives 13 * 2048 + 45 * 32 + 15 = 28079.
    dosTime_ = static_cast<std::uint16_t>(time.hours().count() * 2048 +
                                          time.minutes().count() * 32 + time.seconds().count() / 2);
}

// Changes no state, so a throw leaves the writer as it was. The composed form serves only for
// comparing names; the error carries the caller's own spelling.
std::string ZipWriter::admit(std::string_view name, std::span<const std::uint8_t> data) const {
    std::string composed = composedZipName(name);
    if (names_.contains(composed)) {
        throw ZipError::duplicateName(std::string(name));
    }
    if (entries_.size() >= maximumEntries) {
        throw ZipError::tooManyEntries();
    }
    // The length is that of the name as given, because those are the bytes the headers hold and
    // count in 16 bits.
    if (name.size() > 0xFFFF || data.size() > maximumSize) {
        throw ZipError::tooLarge();
    }
    return composed;
}

ZipWriter::Packed ZipWriter::pack(std::span<const std::uint8_t> data, Method method,
                                  Effort effort) {
    Packed packed;
    // Taken over the uncompressed bytes whichever method is used, as the format demands.
    packed.crc = CRC32::of(data);
    if (method == Method::deflate) {
        packed.deflated = effort == Effort::quickest
                              ? Deflate::quickestWhole(data)
                              : Deflate::raw(data, effort == Effort::quick ? Deflate::quickestLevel
                                                                           : Deflate::usualLevel);
        // A tie also goes to stored, so empty data is never kept as DEFLATE.
        if (packed.deflated && packed.deflated->size() >= data.size()) {
            packed.deflated.reset();
        }
    }
    return packed;
}

void ZipWriter::add(std::string_view name, std::span<const std::uint8_t> data, Method method) {
    // Checked before packing, so a refused entry costs no compression.
    std::string composed = admit(name, data);
    write(std::move(composed), name, data, pack(data, method));
}

void ZipWriter::add(std::string_view name, std::span<const std::uint8_t> data,
                    const Packed& packed) {
    std::string composed = admit(name, data);
    write(std::move(composed), name, data, packed);
}

void ZipWriter::write(std::string composed, std::string_view name,
                      std::span<const std::uint8_t> data, const Packed& packed) {
    const std::uint32_t crc = packed.crc;
    const std::optional<std::vector<std::uint8_t>>& deflated = packed.deflated;
    // A view of either the packed bytes or the caller's data; nothing is copied.
    const std::span<const std::uint8_t> stored =
        deflated ? std::span<const std::uint8_t>(*deflated) : data;
    const std::uint16_t methodField = deflated ? 8 : 0;

    const std::uint64_t offset = output_.offset();
    // Checked before the first byte goes out. Passing it also guarantees that the offset and
    // stored size fit the 32-bit fields below.
    if (offset + stored.size() > maximumSize) {
        throw ZipError::tooLarge();
    }

    std::vector<std::uint8_t> header;
    header.reserve(30 + name.size());
    zipPut32(header, 0x04034b50);
    zipPut16(header, zipVersion);
    zipPut16(header, zipUtf8Flag);
    zipPut16(header, methodField);
    zipPut16(header, dosTime_);
    zipPut16(header, dosDate_);
    zipPut32(header, crc);
    zipPut32(header, static_cast<std::uint32_t>(stored.size()));
    zipPut32(header, static_cast<std::uint32_t>(data.size()));
    zipPut16(header, static_cast<std::uint16_t>(name.size()));
    // No extra field, so the data starts right after the name.
    zipPut16(header, 0);
    header.insert(header.end(), name.begin(), name.end());
    output_.write(header);

    // Recorded after the header is written: if that write throws, neither the name nor a directory
    // record is kept.
    names_.insert(std::move(composed));
    entries_.push_back(
        Entry{std::string(name), methodField, crc, static_cast<std::uint32_t>(stored.size()),
              static_cast<std::uint32_t>(data.size()), static_cast<std::uint32_t>(offset)});
    output_.write(stored);
}

void ZipWriter::finish() {
    const std::uint64_t start = output_.offset();
    for (const Entry& entry : entries_) {
        std::vector<std::uint8_t> record;
        record.reserve(46 + entry.name.size());
        zipPut32(record, 0x02014b50);
        zipPut16(record, zipVersionMadeBy);
        zipPut16(record, zipVersion);
        zipPut16(record, zipUtf8Flag);
        zipPut16(record, entry.method);
        zipPut16(record, dosTime_);
        zipPut16(record, dosDate_);
        zipPut32(record, entry.crc);
        zipPut32(record, entry.compressedSize);
        zipPut32(record, entry.size);
        zipPut16(record, static_cast<std::uint16_t>(entry.name.size()));
        zipPut16(record, 0); // extra field
        zipPut16(record, 0); // comment
        zipPut16(record, 0); // disk
        zipPut16(record, 0); // internal attributes
        zipPut32(record, zipRegularFile);
        zipPut32(record, entry.offset);
        const auto name = zipBytes(entry.name);
        record.insert(record.end(), name.begin(), name.end());
        output_.write(record);
    }
    // Measured before the end record, which is not part of the directory's size.
    const std::uint64_t size = output_.offset() - start;
    if (start > 0xFFFFFFFFu || size > 0xFFFFFFFFu) {
        throw ZipError::tooLarge();
    }
    std::vector<std::uint8_t> end;
    zipPut32(end, 0x06054b50);
    zipPut16(end, 0);
    zipPut16(end, 0);
    // The count appears twice, for this disk and for the whole archive. The limit in admit() keeps
    // it within 16 bits.
    zipPut16(end, static_cast<std::uint16_t>(entries_.size()));
    zipPut16(end, static_cast<std::uint16_t>(entries_.size()));
    zipPut32(end, static_cast<std::uint32_t>(size));
    zipPut32(end, static_cast<std::uint32_t>(start));
    // A zero comment length closes the 22-byte record. An archive without entries consists of this
    // record alone, with a directory size of 0.
    zipPut16(end, 0);
    output_.write(end);
}

} // namespace rz
