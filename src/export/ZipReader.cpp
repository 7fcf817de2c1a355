/*
 * Reads a ZIP archive from memory or from a file through one ZipSource interface. Constructing a
 * ZipReader finds the end record, walks the central directory through a ZipWindow and fills
 * `entries_`, keyed by the composed name; no entry data is read yet. data() then looks up a name,
 * finds the bytes through the local header, copies or inflates them, and checks size and CRC-32
 * before it returns them. Offsets and sizes in the archive are compared with the source's size
 * before they are used. Faults in the format are thrown as ZipReadError.
 */
#include "export/ZipReader.h"

#include "export/CRC32.h"
#include "export/ZipNames.h"
#include "store/FileBytes.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace rz {

// The message is built from `name` before the member initializer moves it, since the base class is
// initialized first.
ZipReadError::ZipReadError(Case errorCase, std::string name)
    : Error(errorCase == Case::unsupported ? "Unsupported ZIP entry: " + name
            : errorCase == Case::damaged   ? "Damaged ZIP archive: " + name
                                           : std::string("Not a ZIP archive")),
      case_(errorCase), name_(std::move(name)) {}

ZipReadError ZipReadError::unsupported(std::string name) {
    return ZipReadError(Case::unsupported, std::move(name));
}
ZipReadError ZipReadError::damaged(std::string name) {
    return ZipReadError(Case::damaged, std::move(name));
}
ZipReadError ZipReadError::notAZip() {
    return ZipReadError(Case::notAZip, {});
}

namespace {

// Stands in for an entry name in errors about the directory itself.
constexpr std::string_view zipDirectoryName = "central directory";
// Signatures as zipU32() reads them, low byte first: 0x06054b50 is the byte sequence 50 4B 05 06.
constexpr std::uint32_t zipEndSignature = 0x06054b50;
constexpr std::uint32_t zipCentralSignature = 0x02014b50;
constexpr std::uint32_t zipLocalSignature = 0x04034b50;
// No DEFLATE stream expands beyond 1,032 bytes per byte: a declared size
// above that is a lie, refused before any memory is set aside for it.
constexpr std::uint64_t zipDeflateMostExpansion = 1032;
// Reads of the directory and of compressed data go through buffers of this size.
constexpr std::size_t zipWindowBytes = 64 * 1024;

// Owns the archive's bytes and copies out of them. read() either fills the whole buffer or returns
// false, as ZipFileSource does.
class ZipMemorySource : public ZipSource {
public:
    explicit ZipMemorySource(std::vector<std::uint8_t> data) : data_(std::move(data)) {}
    std::uint64_t size() const override { return data_.size(); }
    bool read(std::uint64_t offset, std::span<std::uint8_t> buffer) const override {
        // The offset is tested first, so the subtraction cannot wrap, and no sum is formed that
        // could overflow.
        if (offset > data_.size() || buffer.size() > data_.size() - offset) {
            return false;
        }
        std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(offset), buffer.size(),
                    buffer.begin());
        return true;
    }

private:
    std::vector<std::uint8_t> data_;
};

// Reads a regular file by position. The size is taken once, at opening; if the file shrinks later,
// reads past its new end return false.
class ZipFileSource : public ZipSource {
public:
    explicit ZipFileSource(const std::filesystem::path& file) {
        descriptor_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor_ < 0) {
            throwFileError(file, "cannot open", errno);
        }
        struct stat status {};
        if (::fstat(descriptor_, &status) != 0) {
            // ::close may change errno, so it is saved first. The descriptor is closed by hand
            // because the destructor does not run when a constructor throws.
            const int error = errno;
            ::close(descriptor_);
            throwFileError(file, "cannot read", error);
        }
        // The reader needs a fixed size and reads at arbitrary offsets, which a pipe or a device
        // may not offer.
        if (!S_ISREG(status.st_mode)) {
            ::close(descriptor_);
            throwFileError(file, "cannot read", S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
        }
        size_ = static_cast<std::uint64_t>(status.st_size);
    }
    ~ZipFileSource() override { ::close(descriptor_); }
    // A copy would close the same descriptor a second time.
    ZipFileSource(const ZipFileSource&) = delete;
    ZipFileSource& operator=(const ZipFileSource&) = delete;

    std::uint64_t size() const override { return size_; }
    bool read(std::uint64_t offset, std::span<std::uint8_t> buffer) const override {
        std::size_t done = 0;
        while (done < buffer.size()) {
            // pread leaves the file position alone, so a const read changes no state of the
            // source. It may return fewer bytes than asked, hence the loop; 0 means the end of the
            // file and counts as a failure.
            const ::ssize_t n = ::pread(descriptor_, buffer.data() + done, buffer.size() - done,
                                        static_cast<::off_t>(offset + done));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

private:
    int descriptor_ = -1;
    std::uint64_t size_ = 0;
};

// A window over the source, refilled as the reads move along: the
// directory's records are read through it without holding the archive.
class ZipWindow {
public:
    ZipWindow(const ZipSource& source, std::string_view failure)
        : source_(source), failure_(failure) {}

    // The `length` bytes at `offset`, valid until the next call. The caller
    // has checked they lie inside the archive; a source that no longer holds
    // them throws damaged.
    std::span<const std::uint8_t> at(std::uint64_t offset, std::size_t length) {
        // Refills only when the wanted range is not wholly inside the window. The new window
        // starts at `offset`, which suits a walk that moves forward.
        if (offset < start_ || offset + length > start_ + bytes_.size()) {
            const std::uint64_t left = source_.size() - offset;
            // Reads at least zipWindowBytes ahead, or `length` if that is more, but not past the
            // end of the source. In an archive of 100,000 bytes, a request for 46 bytes at 60,000
            // reads the last 40,000.
            bytes_.resize(static_cast<std::size_t>(
                std::min<std::uint64_t>(std::max(length, zipWindowBytes), left)));
            start_ = offset;
            if (!source_.read(offset, bytes_)) {
                // The buffer may be partly filled now; emptying it keeps a later call from taking
                // it for valid data.
                bytes_.clear();
                throw ZipReadError::damaged(std::string(failure_));
            }
        }
        return std::span<const std::uint8_t>(bytes_).subspan(
            static_cast<std::size_t>(offset - start_), length);
    }

private:
    // Held by reference, so the source must outlive the window.
    const ZipSource& source_;
    std::string failure_;
    std::uint64_t start_ = 0;
    std::vector<std::uint8_t> bytes_;
};

// Reads a little-endian value; the caller makes sure that at + 1 lies inside `bytes`. The bytes 34
// 12 give 0x1234.
std::uint16_t zipU16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t zipU32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(zipU16(bytes, at)) |
           (static_cast<std::uint32_t>(zipU16(bytes, at + 2)) << 16);
}

bool zipWellFormedUtf8(std::span<const std::uint8_t> bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::uint8_t lead = bytes[i];
        std::size_t length = 0;
        std::uint32_t point = 0;
        if (lead < 0x80) {
            ++i;
            // The lead bytes left out below, C0, C1 and F5 upwards, cannot start a well-formed
            // sequence, and a continuation byte cannot stand alone.
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            point = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            point = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            point = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > bytes.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) {
                return false;
            }
            point = (point << 6) | (bytes[i + k] & 0x3F);
        }
        // Refuses a code point written longer than needed, a surrogate, or one beyond Unicode. E0
        // 80 80 decodes to 0, below 0x800, and ED A0 80 decodes to 0xD800. Two-byte forms need no
        // such test, as their lead starts at C2.
        if ((length == 3 && point < 0x800) || (length == 4 && point < 0x10000) ||
            point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// A name flagged UTF-8 must be well-formed (else it is the empty name). A
// name without the flag is ISO 8859-1, every byte one character, unless its
// bytes are well-formed UTF-8: Info-ZIP's zip and others write UTF-8 names
// without the flag, while a Latin-1 name with a letter beyond ASCII is
// almost never well-formed UTF-8.
std::string zipEntryName(std::span<const std::uint8_t> bytes, bool utf8) {
    if (zipWellFormedUtf8(bytes)) {
        return std::string(bytes.begin(), bytes.end());
    }
    if (utf8) {
        return {};
    }
    std::string name;
    name.reserve(bytes.size());
    for (const std::uint8_t byte : bytes) {
        if (byte < 0x80) {
            name.push_back(static_cast<char>(byte));
        } else {
            // A Latin-1 byte is its own code point, so two UTF-8 bytes hold it: E9 becomes C3 A9.
            name.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            name.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return name;
}

} // namespace

ZipReader ZipReader::open(const std::filesystem::path& file) {
    return ZipReader(std::shared_ptr<const ZipSource>(std::make_shared<ZipFileSource>(file)));
}

ZipReader::ZipReader(std::vector<std::uint8_t> data)
    : ZipReader(
          std::shared_ptr<const ZipSource>(std::make_shared<ZipMemorySource>(std::move(data)))) {}

ZipReader::ZipReader(std::span<const std::uint8_t> data)
    : ZipReader(std::vector<std::uint8_t>(data.begin(), data.end())) {}

// The constructors and open() all end here, so a finished reader has a fully read directory; a bad
// archive throws instead of giving a reader.
ZipReader::ZipReader(std::shared_ptr<const ZipSource> source) : source_(std::move(source)) {
    readDirectory();
}

void ZipReader::readDirectory() {
    const std::uint64_t count = source_->size();
    // The end record has 22 bytes before its comment, so nothing shorter can be an archive.
    if (count < 22) {
        throw ZipReadError::notAZip();
    }
    // The end record nearest the end of the archive, within the longest comment.
    const std::uint64_t tailStart = count - std::min(count, endSearchSpan);
    std::vector<std::uint8_t> tail(static_cast<std::size_t>(count - tailStart));
    if (!source_->read(tailStart, tail)) {
        throw ZipReadError::notAZip();
    }
    std::optional<std::size_t> end;
    // Starts at the last place where a whole end record fits and moves towards the front. The test
    // lowers p before the body uses it, so a tail of 22 bytes is tried once, at p = 0.
    for (std::size_t p = tail.size() - 22 + 1; p-- > 0;) {
        if (zipU32(tail, p) == zipEndSignature) {
            end = p;
            break;
        }
    }
    if (!end) {
        throw ZipReadError::notAZip();
    }
    const std::uint16_t records = zipU16(tail, *end + 10);
    const std::uint64_t directorySize = zipU32(tail, *end + 12);
    const std::uint64_t directoryOffset = zipU32(tail, *end + 16);
    tail = {};
    const std::string directory(zipDirectoryName);
    // Both values come from 32-bit fields, so their sum cannot overflow 64 bits.
    if (directoryOffset + directorySize > count) {
        throw ZipReadError::damaged(directory);
    }

    ZipWindow window(*source_, directory);
    std::uint64_t q = directoryOffset;
    // The record count from the end record decides how far the walk goes.
    for (std::uint16_t i = 0; i < records; ++i) {
        // ZipWindow::at() relies on its caller for this check; the one before the name is read
        // serves the same purpose.
        if (q + 46 > count) {
            throw ZipReadError::damaged(directory);
        }
        // `fixed` points into the window, and the next at() call may replace those bytes. So all
        // fields needed are copied out before the name is requested.
        const auto fixed = window.at(q, 46);
        if (zipU32(fixed, 0) != zipCentralSignature) {
            throw ZipReadError::damaged(directory);
        }
        const std::uint16_t flags = zipU16(fixed, 8);
        Entry entry;
        entry.method = zipU16(fixed, 10);
        entry.crc = zipU32(fixed, 16);
        entry.compressedSize = zipU32(fixed, 20);
        entry.size = zipU32(fixed, 24);
        const std::uint16_t nameLength = zipU16(fixed, 28);
        const std::uint16_t extraLength = zipU16(fixed, 30);
        const std::uint16_t commentLength = zipU16(fixed, 32);
        entry.localOffset = zipU32(fixed, 42);
        entry.encrypted = (flags & 0x0001) != 0;
        if (q + 46 + nameLength > count) {
            throw ZipReadError::damaged(directory);
        }
        // Bit 11 of the flags marks the name as UTF-8.
        entry.name = zipEntryName(window.at(q + 46, nameLength), (flags & 0x0800) != 0);
        // One entry too large for this reader (a ZIP64 entry's 0xFFFFFFFF
        // marker among them) makes the whole archive unreadable.
        if (entry.size > maximumSize || entry.compressedSize > maximumSize) {
            throw ZipReadError::unsupported(entry.name);
        }
        // A name ending in a slash is a folder and holds no data, so it is not listed.
        if (!entry.name.ends_with('/')) {
            std::string key = composedZipName(entry.name);
            // The key is made before the entry is moved away. When two records share a composed
            // name, the later one replaces the earlier.
            entries_.insert_or_assign(std::move(key), std::move(entry));
        }
        // The extra field and the comment are skipped unread. A record with an 8-byte name and
        // neither of these takes 54 bytes. If the step leads past the archive, the check at the
        // top of the next round throws.
        q += 46 + static_cast<std::uint64_t>(nameLength) + extraLength + commentLength;
    }
}

std::vector<std::string> ZipReader::names() const {
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const auto& [key, entry] : entries_) {
        // Gives the names as spelled in the archive, not the composed keys; entry() accepts either
        // spelling.
        names.push_back(entry.name);
    }
    return names;
}

const ZipReader::Entry* ZipReader::entry(std::string_view name) const {
    // Composes the wanted name in the same way as the stored keys; without this, an accent spelled
    // as a separate character would miss its entry. The pointer returned refers into `entries_`.
    const auto found = entries_.find(composedZipName(name));
    return found == entries_.end() ? nullptr : &found->second;
}

// A missing name gives an empty optional, while an entry that is there but cannot be delivered
// throws. The content is held whole in memory.
std::optional<std::vector<std::uint8_t>> ZipReader::data(std::string_view name,
                                                         std::uint64_t largest) const {
    const Entry* found = entry(name);
    if (!found) {
        return std::nullopt;
    }
    const Entry& entry = *found;
    // Compares the size recorded in the directory with the caller's limit before any memory is
    // taken for the content.
    if (entry.encrypted || entry.size > largest) {
        throw ZipReadError::unsupported(entry.name);
    }
    const std::uint64_t count = source_->size();
    // The local header has 30 fixed bytes. Testing the offset first keeps the subtraction from
    // wrapping.
    if (entry.localOffset > count || count - entry.localOffset < 30) {
        throw ZipReadError::damaged(entry.name);
    }
    std::array<std::uint8_t, 30> local{};
    if (!source_->read(entry.localOffset, local) || zipU32(local, 0) != zipLocalSignature) {
        throw ZipReadError::damaged(entry.name);
    }
    // The name and extra lengths are taken from the local header, as its extra field may differ in
    // length from the directory's. A header at 100 with an 8-byte name and 4 extra bytes puts the
    // data at 142.
    const std::uint64_t start = entry.localOffset + 30 + zipU16(local, 26) + zipU16(local, 28);
    if (start > count || count - start < entry.compressedSize) {
        throw ZipReadError::damaged(entry.name);
    }

    std::vector<std::uint8_t> result;
    if (entry.method == 0) {
        // Method 0 stores the bytes unchanged, so both sizes must agree. As the compressed size
        // was checked against the archive, the buffer below cannot be larger than the archive
        // itself.
        if (entry.compressedSize != entry.size) {
            throw ZipReadError::damaged(entry.name);
        }
        result.resize(static_cast<std::size_t>(entry.size));
        if (!source_->read(start, result)) {
            throw ZipReadError::damaged(entry.name);
        }
    } else if (entry.method == 8) {
        result = inflate(start, entry);
    } else {
        throw ZipReadError::unsupported(entry.name);
    }
    // The last check for both methods, against the size and CRC-32 in the central directory.
    // Nothing is returned unless both match.
    if (result.size() != entry.size || CRC32::of(result) != entry.crc) {
        throw ZipReadError::damaged(entry.name);
    }
    return result;
}

// Raw DEFLATE into at most the recorded size. The output grows as the
// stream really produces bytes, so a record that promises more than its
// data holds costs no more memory than the data; a stream that would go on
// past the recorded size is cut there and left to the CRC-32 to judge.
std::vector<std::uint8_t> ZipReader::inflate(std::uint64_t offset, const Entry& entry) const {
    // Nothing to inflate; data() still compares the CRC-32 of the empty result.
    if (entry.size == 0) {
        return {};
    }
    // For a recorded size of 1,032,000 bytes the quotient is 1,000, so 999 compressed bytes are
    // refused and 1,000 go on.
    if (entry.compressedSize == 0 || entry.size / zipDeflateMostExpansion > entry.compressedSize) {
        throw ZipReadError::damaged(entry.name);
    }
    z_stream stream{};
    // Negative window bits mean raw DEFLATE without a zlib header or checksum, which is how ZIP
    // stores it; 15 allows the largest window, 32 KiB.
    if (::inflateInit2(&stream, -15) != Z_OK) {
        throw ZipReadError::damaged(entry.name);
    }
    std::vector<std::uint8_t> input(
        static_cast<std::size_t>(std::min<std::uint64_t>(entry.compressedSize, zipWindowBytes)));
    std::vector<std::uint8_t> output;
    std::uint64_t inputLeft = entry.compressedSize;
    std::uint64_t position = offset;
    std::size_t produced = 0;
    bool failed = false;
    // zlib counts its output space in a uInt, so one call is offered no more than fits there.
    constexpr std::size_t slice = std::numeric_limits<uInt>::max() / 2;
    for (;;) {
        if (stream.avail_in == 0 && inputLeft > 0) {
            const auto n =
                static_cast<std::size_t>(std::min<std::uint64_t>(inputLeft, input.size()));
            if (!source_->read(position, std::span(input.data(), n))) {
                // Failures leave the loop through a flag instead of throwing here, so that
                // inflateEnd() below frees zlib's state first.
                failed = true;
                break;
            }
            position += n;
            inputLeft -= n;
            stream.next_in = input.data();
            stream.avail_in = static_cast<uInt>(n);
        }
        if (produced == output.size()) {
            // The recorded size is reached, so the stream gets no more room, whether or not it has
            // ended.
            if (output.size() == entry.size) {
                break;
            }
            // Doubles the buffer, starting at zipWindowBytes and stopping at the recorded size.
            // For 200,000 bytes it goes through 65,536 and 131,072 to 200,000.
            const std::uint64_t grown = std::min<std::uint64_t>(
                entry.size, std::max<std::uint64_t>(output.size() * 2, zipWindowBytes));
            output.resize(static_cast<std::size_t>(grown));
        }
        const std::size_t room = std::min(slice, output.size() - produced);
        // Set anew in each round, because resize() may have moved the buffer.
        stream.next_out = output.data() + produced;
        stream.avail_out = static_cast<uInt>(room);
        const int result = ::inflate(&stream, Z_NO_FLUSH);
        // avail_out now holds the space left, so the difference is what this call wrote.
        produced += room - stream.avail_out;
        if (result == Z_STREAM_END) {
            break;
        }
        if (result == Z_BUF_ERROR && stream.avail_in == 0 && inputLeft == 0) {
            break; // the data ended before the stream did
        }
        // Z_BUF_ERROR only says that no progress was possible. With input or output space still to
        // come, the next round supplies it, so this is no failure.
        if (result != Z_OK && result != Z_BUF_ERROR) {
            failed = true;
            break;
        }
    }
    ::inflateEnd(&stream);
    // A stream that ended early is caught here, because it produced less than the recorded size.
    if (failed || produced != entry.size) {
        throw ZipReadError::damaged(entry.name);
    }
    return output;
}

} // namespace rz
