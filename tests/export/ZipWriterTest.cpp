/*
 * Tests the writing side of ZIP: checksum, raw deflate and ZipWriter with its memory and file
 * outputs. A writer is bound to an output and a time, takes entries through add(), and writes the
 * directory in finish(), after which the bytes can be examined. To avoid trusting the project's
 * own reader, the tests parse archives by byte offset with centralDirectory() and unpack with zlib
 * in inflateRaw(). They also fix the rules for refused entries, which must leave the output
 * untouched, and show that entries prepared by pack() give the same archive as direct ones.
 */
#include "export/ZipWriter.h"

#include "export/CRC32.h"
#include "export/Deflate.h"
#include "support/TemporaryFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <zlib.h>

namespace rz {
namespace zip_writer_test {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// Little-endian. The bytes are promoted to int, and the top one is cast to unsigned first so that
// shifting it by 24 cannot reach the sign bit. at() throws on an offset past the end instead of
// reading beyond it.
std::uint32_t read32(const Bytes& b, std::size_t at) {
    return b.at(at) | (b.at(at + 1) << 8) | (b.at(at + 2) << 16) |
           (static_cast<std::uint32_t>(b.at(at + 3)) << 24);
}
std::uint16_t read16(const Bytes& b, std::size_t at) {
    return static_cast<std::uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}

Instant at(int y, unsigned m, unsigned d, int h, int mi, int s) {
    using namespace std::chrono;
    // sys_days counts in UTC, so the result does not depend on the time zone of the machine.
    return sys_days(year(y) / month(m) / day(d)) + hours(h) + minutes(mi) + seconds(s);
}

// What the central directory says of one entry, read back by offsets.
struct Central {
    // centralDirectory() fills these by position, so their order must match the reads there.
    std::uint16_t madeBy, needed, flags, method, time, date;
    std::uint32_t crc, compressed, size, external, offset;
    std::string name;
};

// Works for archives as the tests here make them: no archive comment, so the end record is the
// last 22 bytes, and no extra fields or comments in the records. The EXPECT checks report a
// mismatch but do not stop the parse.
std::vector<Central> centralDirectory(const Bytes& archive) {
    const std::size_t end = archive.size() - 22;
    EXPECT_EQ(read32(archive, end), 0x06054b50u);
    const std::uint16_t count = read16(archive, end + 10);
    std::size_t at = read32(archive, end + 16);
    // The directory must reach exactly up to the end record, without a gap or an overlap.
    EXPECT_EQ(read32(archive, end + 12), end - at);
    std::vector<Central> result;
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(read32(archive, at), 0x02014b50u);
        Central c{read16(archive, at + 4),  read16(archive, at + 6),  read16(archive, at + 8),
                  read16(archive, at + 10), read16(archive, at + 12), read16(archive, at + 14),
                  read32(archive, at + 16), read32(archive, at + 20), read32(archive, at + 24),
                  read32(archive, at + 38), read32(archive, at + 42), {}};
        const std::uint16_t nameLength = read16(archive, at + 28);
        c.name.assign(archive.begin() + static_cast<std::ptrdiff_t>(at + 46),
                      archive.begin() + static_cast<std::ptrdiff_t>(at + 46 + nameLength));
        // Steps by the fixed 46 bytes and the name alone; an extra field or entry comment would
        // make the next signature check fail.
        at += 46 + nameLength;
        result.push_back(c);
    }
    return result;
}

Bytes inflateRaw(const Bytes& compressed, std::size_t size) {
    Bytes out(size);
    z_stream stream{};
    // A negative window size tells zlib to expect raw deflate, without zlib header or trailer; 15
    // is the largest window, 32 KiB.
    EXPECT_EQ(inflateInit2(&stream, -15), Z_OK);
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // With Z_FINISH, Z_STREAM_END comes only if the whole stream fits into the given size. A
    // stream that yields less would leave zeros at the end, which the comparison or checksum in
    // the caller then catches.
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    inflateEnd(&stream);
    return out;
}

TEST(CRC32, known_values) {
    // The published check value of CRC-32. The last case gets the same value in two steps, so a
    // finished checksum can be passed to update() and carried on.
    EXPECT_EQ(CRC32::of(bytes("123456789")), 0xCBF43926u);
    EXPECT_EQ(CRC32::of({}), 0u);
    EXPECT_EQ(CRC32::update(CRC32::of(bytes("1234")), bytes("56789")), 0xCBF43926u);
}

TEST(Deflate, raw_stream_inflates_back_and_empty_gives_none) {
    // Empty data yields no stream at all, which lets the writer fall back to storing it.
    EXPECT_FALSE(Deflate::raw({}).has_value());
    std::string text;
    for (int i = 0; i < 2000; ++i) {
        text += "ledger line " + std::to_string(i % 17) + "\n";
    }
    const auto packed = Deflate::raw(bytes(text));
    ASSERT_TRUE(packed.has_value());
    EXPECT_LT(packed->size(), text.size() / 4);
    EXPECT_EQ(inflateRaw(*packed, text.size()), bytes(text));
}

TEST(ZipWriter, dos_time_and_date_in_utc) {
    // Time is hour * 2048 + minute * 32 + seconds / 2, and date is (year - 1980) * 512 + month *
    // 32 + day.
    struct Case {
        Instant when;
        std::uint16_t time, date;
    };
    const std::vector<Case> cases{
        {at(2024, 3, 5, 14, 7, 9), 0x70E4, 0x5865},
        // 00:30 on 1 January, one hour east of UTC, is 23:30 UTC the day before.
        {at(2025, 1, 1, 0, 30, 0) - std::chrono::hours(1), 23 * 2048 + 30 * 32,
         static_cast<std::uint16_t>((2024 - 1980) * 512 + 12 * 32 + 31)},
        // Before 1980: year field 0, own month and day.
        {at(1975, 6, 20, 0, 0, 1), 0, static_cast<std::uint16_t>(6 * 32 + 20)},
    };
    for (const auto& c : cases) {
        DataZipOutput output;
        ZipWriter writer(output, c.when);
        EXPECT_EQ(writer.dosTime(), c.time);
        EXPECT_EQ(writer.dosDate(), c.date);
    }
    DataZipOutput output;
    // The year has 7 bits, so 1980 + 127 = 2107 is the last that fits; the constructor refuses
    // later times before any entry is added.
    EXPECT_THROW(ZipWriter(output, at(2108, 1, 1, 0, 0, 0)), ZipError);
}

TEST(ZipWriter, empty_archive_is_only_the_end_record) {
    DataZipOutput output;
    ZipWriter writer(output, at(2024, 3, 5, 14, 7, 9));
    writer.finish();
    // The signature followed by 18 zero bytes: counts, size, offset and comment length are all
    // zero.
    const Bytes expected{0x50, 0x4b, 0x05, 0x06, 0, 0, 0, 0, 0, 0, 0,
                         0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(output.data(), expected);
}

TEST(ZipWriter, headers_methods_and_directory) {
    std::string repetitive(10000, 'a');
    const Bytes small = bytes("hi");
    // Bytes without a pattern, so deflate cannot make them smaller and the writer has to fall back
    // to storing.
    const Bytes random = [] {
        Bytes b(4096);
        std::uint32_t x = 12345;
        for (auto& v : b) {
            x = x * 1103515245 + 12345;
            v = static_cast<std::uint8_t>(x >> 24);
        }
        return b;
    }();
    DataZipOutput output;
    ZipWriter writer(output, at(2024, 3, 5, 14, 7, 9));
    writer.add("ledger.csv", bytes(repetitive), ZipWriter::Method::deflate);
    writer.add("empty.txt", {}, ZipWriter::Method::deflate);
    writer.add("small.txt", small, ZipWriter::Method::deflate);
    writer.add("originals/2024-03/noise.bin", random, ZipWriter::Method::deflate);
    writer.add("stored.txt", bytes(repetitive), ZipWriter::Method::stored);
    writer.finish();
    const Bytes& archive = output.data();
    const auto entries = centralDirectory(archive);
    ASSERT_EQ(entries.size(), 5u);

    struct Expect {
        std::string name;
        std::uint16_t method;
        std::size_t size;
    };
    // Deflate is a request, not a promise: method 8 is kept where it saves space. Empty data, two
    // bytes and noise are stored as method 0 although deflate was asked for.
    const std::vector<Expect> expected{{"ledger.csv", 8, 10000},
                                       {"empty.txt", 0, 0},
                                       {"small.txt", 0, 2},
                                       {"originals/2024-03/noise.bin", 0, 4096},
                                       {"stored.txt", 0, 10000}};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& c = entries[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.name, expected[i].name);
        EXPECT_EQ(c.method, expected[i].method);
        EXPECT_EQ(c.size, expected[i].size);
        // The high byte 3 means Unix and the low byte 20 means version 2.0 of the format. Unix
        // here is what gives the external attributes their meaning as file mode.
        EXPECT_EQ(c.madeBy, 0x0314);
        EXPECT_EQ(c.needed, 20);
        // Bit 11 marks names as UTF-8. Bit 3 is clear, so sizes and checksum stand in the local
        // header itself and no data descriptor follows.
        EXPECT_EQ(c.flags, 0x0800);
        EXPECT_EQ(c.time, 0x70E4);
        EXPECT_EQ(c.date, 0x5865);
        // The upper 16 bits are the Unix mode: 0x81A4 is octal 100644, a regular file that its
        // owner may write and others may read.
        EXPECT_EQ(c.external, 0x81A40000u);
        // The local header repeats the directory's facts.
        const std::size_t h = c.offset;
        EXPECT_EQ(read32(archive, h), 0x04034b50u);
        EXPECT_EQ(read16(archive, h + 4), 20);
        EXPECT_EQ(read16(archive, h + 6), 0x0800);
        EXPECT_EQ(read16(archive, h + 8), c.method);
        EXPECT_EQ(read16(archive, h + 10), c.time);
        EXPECT_EQ(read16(archive, h + 12), c.date);
        EXPECT_EQ(read32(archive, h + 14), c.crc);
        EXPECT_EQ(read32(archive, h + 18), c.compressed);
        EXPECT_EQ(read32(archive, h + 22), c.size);
        EXPECT_EQ(read16(archive, h + 28), 0);
        // The data begins right after the 30-byte header and the name; the check above has shown
        // that there is no extra field in between.
        const Bytes data(archive.begin() + static_cast<std::ptrdiff_t>(h + 30 + c.name.size()),
                         archive.begin() +
                             static_cast<std::ptrdiff_t>(h + 30 + c.name.size() + c.compressed));
        const Bytes plain = c.method == 8 ? inflateRaw(data, c.size) : data;
        EXPECT_EQ(CRC32::of(plain), c.crc);
    }
    // The checksum of no bytes is 0, as the CRC32 test expects too.
    EXPECT_EQ(entries[1].crc, 0u);
    EXPECT_EQ(entries[1].compressed, 0u);
    EXPECT_LT(entries[0].compressed, 200u);
}

TEST(ZipWriter, duplicate_names_compare_as_canonical_text) {
    DataZipOutput output;
    ZipWriter writer(output, at(2024, 1, 1, 0, 0, 0));
    writer.add("ledger.csv", bytes("a"), ZipWriter::Method::stored);
    writer.add("caf\xC3\xA9.pdf", bytes("b"), ZipWriter::Method::stored); // precomposed é
    // Noted before the refusals, so the check after the loop can show that a refused name wrote no
    // byte. A partial header there would shift what follows.
    const auto before = output.offset();
    // The second name spells é as e plus a combining accent. Its bytes differ from the name added
    // above, yet it counts as the same text, and the error carries the spelling that was passed
    // in.
    for (const auto& name : {std::string("ledger.csv"), std::string("cafe\xCC\x81.pdf")}) {
        try {
            writer.add(name, bytes("again"), ZipWriter::Method::stored);
            ADD_FAILURE() << name;
        } catch (const ZipError& e) {
            EXPECT_EQ(e, ZipError::duplicateName(name));
        }
    }
    EXPECT_EQ(output.offset(), before);
    // Different letter case is another name.
    writer.add("Ledger.csv", bytes("c"), ZipWriter::Method::stored);
    writer.finish();
    EXPECT_EQ(centralDirectory(output.data()).size(), 3u);
}

TEST(ZipWriter, refused_entry_leaves_its_name_free) {
    DataZipOutput output;
    ZipWriter writer(output, at(2024, 1, 1, 0, 0, 0));
    // Fills the archive to its limit with empty entries. The numbers serve as names because each
    // must be unique.
    for (std::size_t i = 0; i < ZipWriter::maximumEntries; ++i) {
        writer.add(std::to_string(i), {}, ZipWriter::Method::stored);
    }
    const auto before = output.offset();
    try {
        // The name itself is new, so the limit is the one reason to refuse it. Had the name been
        // recorded before that check, the second try below would report a duplicate instead.
        writer.add("late.txt", {}, ZipWriter::Method::stored);
        ADD_FAILURE();
    } catch (const ZipError& e) {
        EXPECT_EQ(e.errorCase(), ZipError::Case::tooManyEntries);
    }
    EXPECT_EQ(output.offset(), before);
    // A second try names the same refusal, not a taken name.
    try {
        writer.add("late.txt", {}, ZipWriter::Method::stored);
        ADD_FAILURE();
    } catch (const ZipError& e) {
        EXPECT_EQ(e.errorCase(), ZipError::Case::tooManyEntries);
    }
    writer.finish();
    // The refusals do not spoil the writer: finish() still completes an archive with the full
    // count, read back here from a 16-bit field.
    EXPECT_EQ(centralDirectory(output.data()).size(), ZipWriter::maximumEntries);
}

TEST(ZipWriter, name_beyond_the_format_is_refused) {
    DataZipOutput output;
    ZipWriter writer(output, at(2024, 1, 1, 0, 0, 0));
    // The name's length is a 16-bit field, at most 65535, so 70000 cannot be expressed. The offset
    // still being 0 shows that the check precedes the first write.
    const std::string longName(70000, 'x');
    EXPECT_THROW(writer.add(longName, bytes("a"), ZipWriter::Method::stored), ZipError);
    EXPECT_EQ(output.offset(), 0u);
}

TEST(ZipWriter, file_and_memory_outputs_are_identical) {
    testing::TemporaryFolder folder;
    const auto path = folder.path() / "bundle.zip";
    // Takes the common base ZipOutput, so both outputs receive the same calls with the same fixed
    // time; a clock reading would make the bytes differ.
    const auto fill = [](ZipOutput& output) {
        ZipWriter writer(output, at(2026, 10, 31, 23, 59, 59));
        writer.add("manifest.csv", bytes(std::string(3000, 'm')), ZipWriter::Method::deflate);
        writer.add("\xD9\x81\xD8\xA7\xD8\xAA\xD9\x88\xD8\xB1\xD8\xA9.pdf", bytes("%PDF-1.7"),
                   ZipWriter::Method::stored);
        writer.finish();
    };
    DataZipOutput memory;
    fill(memory);
    {
        // The scope and the explicit close() make sure the file is complete before it is read back
        // below.
        FileZipOutput file(path);
        fill(file);
        EXPECT_EQ(file.offset(), memory.offset());
        file.close();
    }
    std::ifstream in(path, std::ios::binary);
    const Bytes written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, memory.data());
    // A bundle holds the user's papers: only the user may read the file.
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // A missing parent folder is not created; opening the output fails.
    EXPECT_THROW(FileZipOutput(folder.path() / "missing" / "x.zip"),
                 std::filesystem::filesystem_error);
}

// Entries packed ahead (as a bundle does on another thread, once for all its
// parts) make the very archive that adding them directly makes, and are
// refused in the same way.
TEST(ZipWriter, entries_packed_ahead_write_the_same_archive) {
    struct Case {
        std::string name;
        Bytes data;
        ZipWriter::Method method;
    };
    Bytes noise(5000);
    // A fixed start value keeps the noise the same on each run.
    std::uint32_t state = 7;
    for (std::uint8_t& byte : noise) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    const std::vector<Case> cases{
        {"cover-sheet.pdf", bytes("%PDF-1.7 stored as it is"), ZipWriter::Method::stored},
        {"ledger.csv", bytes(std::string(4000, 'l')), ZipWriter::Method::deflate},
        {"ledger.xlsx", noise, ZipWriter::Method::deflate}, // kept stored: no gain
        {"empty.json", {}, ZipWriter::Method::deflate},
    };
    // Both writers need the same time, as it is written into each header.
    const Instant when = at(2026, 11, 3, 14, 5, 0);
    DataZipOutput direct;
    ZipWriter directly(direct, when);
    DataZipOutput ahead;
    ZipWriter packedAhead(ahead, when);
    for (const Case& entry : cases) {
        directly.add(entry.name, entry.data, entry.method);
        // pack() works without a writer or an output, from the data and the method alone, which is
        // what allows it to run ahead or on another thread. The result holds the checksum and, if
        // it paid off, the deflated bytes.
        const ZipWriter::Packed packed = ZipWriter::pack(entry.data, entry.method);
        EXPECT_EQ(packed.crc, CRC32::of(entry.data)) << entry.name;
        // The plain data is passed along with the packed form, which has no deflated bytes when
        // the entry is kept stored. It must be the same data that was packed.
        packedAhead.add(entry.name, entry.data, packed);
    }
    const ZipWriter::Packed again = ZipWriter::pack(cases[1].data, cases[1].method);
    const auto before = ahead.offset();
    try {
        // Packing does not reserve a name; the clash is found when the entry is added, and nothing
        // is written.
        packedAhead.add("ledger.csv", cases[1].data, again);
        ADD_FAILURE() << "a taken name was added";
    } catch (const ZipError& error) {
        EXPECT_EQ(error, ZipError::duplicateName("ledger.csv"));
    }
    EXPECT_EQ(ahead.offset(), before);
    directly.finish();
    packedAhead.finish();
    EXPECT_EQ(ahead.data(), direct.data());
    const auto entries = centralDirectory(ahead.data());
    ASSERT_EQ(entries.size(), 4u);
    // Without these checks on the methods, the two archives could agree while both handled an
    // entry wrongly: text is deflated, noise and empty data are stored.
    EXPECT_EQ(entries[1].method, 8);
    EXPECT_EQ(entries[2].method, 0);
    EXPECT_EQ(entries[3].method, 0);
}

// Quick packing trades a little size for time: the data still inflates back
// whole, and text still shrinks; data it cannot shrink stays stored.
TEST(ZipWriter, quickly_packed_entries_inflate_back) {
    std::string text;
    for (int line = 0; line < 20000; ++line) {
        // Dates and amounts repeat while a running number and 37 vendors vary, so the text shrinks
        // well without being trivial.
        text += "2026-10-" + std::to_string(1000 + line) + ",Vendor " + std::to_string(line % 37) +
                ",12.50,EUR\r\n";
    }
    const Bytes data = bytes(text);
    Bytes noise(70'000);
    std::uint32_t state = 2026;
    for (std::uint8_t& byte : noise) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    const ZipWriter::Packed usual = ZipWriter::pack(data, ZipWriter::Method::deflate);
    // ASSERT, not EXPECT: the optional is dereferenced further on for the quick forms, and the
    // usual effort serves as their yardstick.
    ASSERT_TRUE(usual.deflated.has_value());
    for (const ZipWriter::Effort effort : {ZipWriter::Effort::quick, ZipWriter::Effort::quickest}) {
        SCOPED_TRACE(static_cast<int>(effort));
        const ZipWriter::Packed quick = ZipWriter::pack(data, ZipWriter::Method::deflate, effort);
        ASSERT_TRUE(quick.deflated.has_value());
        // The checksum is of the plain data, so it must not change with the effort spent on
        // packing.
        EXPECT_EQ(quick.crc, usual.crc);
        // Measured against the plain size, not against the usual packing, since a quick effort may
        // come out larger than that.
        EXPECT_LT(quick.deflated->size(), data.size() / 3);
        EXPECT_EQ(inflateRaw(*quick.deflated, data.size()), data);
        const ZipWriter::Packed stored = ZipWriter::pack(noise, ZipWriter::Method::deflate, effort);
        // No deflated bytes is how pack() says that an entry is to be stored; the checksum is
        // still filled in, as a stored entry needs it too.
        EXPECT_FALSE(stored.deflated.has_value());
        EXPECT_EQ(stored.crc, CRC32::of(noise));
        EXPECT_FALSE(ZipWriter::pack({}, ZipWriter::Method::deflate, effort).deflated.has_value());
    }
}

} // namespace zip_writer_test
} // namespace rz
