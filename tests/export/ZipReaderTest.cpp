/*
 * Tests ZipReader against two kinds of archive: those ZipWriter makes, and hand-made ones whose
 * records may contradict their data. storedEntry() and deflatedEntry() give a consistent Raw, a
 * test bends some of its fields, and archive() lays the entries out as local headers with data,
 * central directory and end record. Trouble with the directory surfaces when the reader is
 * constructed, trouble with one entry mostly when data() is called for it; expectFailure() checks
 * which case and name the error carries. The replaced operator new records the largest request, so
 * that tests can bound the memory a refusal costs.
 */
#include "export/ZipReader.h"

#include "export/CRC32.h"
#include "export/Deflate.h"
#include "export/ZipWriter.h"
#include "support/TemporaryFolder.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <new>

// The largest single request for memory since the probe was last reset, so
// the tests can tell that a lying archive was refused without the memory it
// asked for. Every allocation of this test program passes through here.
namespace zip_reader_probe {
// Shared by the whole program and raised from whichever thread allocates, hence atomic. A test
// sets it to 0 just before the code it measures.
std::atomic<std::size_t> largest{0};
}

// The replaced delete frees what the replaced new took from malloc; the
// compiler cannot see the pair once it inlines them apart.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    std::size_t seen = zip_reader_probe::largest.load(std::memory_order_relaxed);
    // Raises the maximum without a lock. When the exchange fails, it reloads seen with the current
    // value, so the loop ends either once this size is stored or once another thread has recorded
    // one at least as large.
    while (size > seen && !zip_reader_probe::largest.compare_exchange_weak(
                              seen, size, std::memory_order_relaxed)) {
    }
    // malloc(0) may return null, which would look like exhausted memory here, while operator new
    // must return a valid pointer even for size 0. So one byte is asked for instead.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    // Forwarding to the single-object form sends array requests through the same probe and the
    // same malloc, so that free() fits them as well.
    return ::operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // This form must report failure as null, and it is noexcept: letting bad_alloc escape would
    // end the program.
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return ::operator new(size, std::nothrow);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
#pragma GCC diagnostic pop

namespace rz {
namespace zip_reader_test {

using Bytes = std::vector<std::uint8_t>;
using Case = ZipReadError::Case;

Bytes bytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// One entry as it will stand in a hand-made archive: the bytes stored and
// every field the records carry, free to be set to anything.
struct Raw {
    // Members up to stored are filled by position in storedEntry() and deflatedEntry(), so their
    // order matters.
    Bytes nameBytes;
    Bytes stored;
    // Bit 11, which declares the name to be UTF-8. Tests clear it to imitate archives that do not
    // say so.
    std::uint16_t flags = 0x0800;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t size = 0;
    // Length of the filler that archive() writes as extra field. The local and the central length
    // are set apart because the format lets them differ.
    std::uint16_t localExtra = 0;
    std::uint16_t centralExtra = 0;
    // When false, the local header carries zeros for checksum and sizes, as in streamed archives,
    // and only the central directory knows them.
    bool sizesInLocalHeader = true;
};

Raw storedEntry(std::string_view name, const Bytes& data) {
    Raw raw{bytes(name), data};
    raw.crc = CRC32::of(data);
    raw.compressedSize = raw.size = static_cast<std::uint32_t>(data.size());
    return raw;
}

Raw deflatedEntry(std::string_view name, const Bytes& data) {
    Raw raw{bytes(name), *Deflate::raw(data)};
    // Method 8 is deflate. The checksum and size below are those of the plain data, the compressed
    // size that of the stream. Deflate::raw gives no value for empty data, so the data passed in
    // must not be empty.
    raw.method = 8;
    raw.crc = CRC32::of(data);
    raw.compressedSize = static_cast<std::uint32_t>(raw.stored.size());
    raw.size = static_cast<std::uint32_t>(data.size());
    return raw;
}

// ZIP fields are little-endian: the low byte goes first. Higher bits of a larger value are
// silently cut off.
void put16(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void put32(Bytes& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Writes what the entries claim without checking it. The fixed sizes are 30 bytes for a local
// header, 46 for a central record and 22 for the end record; tests count back from the end with
// these to hit a given field. An entry marked as streamed gets no data descriptor after its data.
Bytes archive(const std::vector<Raw>& entries, std::size_t commentLength = 0) {
    Bytes out;
    std::vector<std::uint32_t> offsets;
    for (const Raw& e : entries) {
        // The central record must point back at the local header, so its position is noted before
        // anything of the entry is written.
        offsets.push_back(static_cast<std::uint32_t>(out.size()));
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, e.flags);
        put16(out, e.method);
        put32(out, 0);
        put32(out, e.sizesInLocalHeader ? e.crc : 0);
        put32(out, e.sizesInLocalHeader ? e.compressedSize : 0);
        put32(out, e.sizesInLocalHeader ? e.size : 0);
        put16(out, static_cast<std::uint32_t>(e.nameBytes.size()));
        put16(out, e.localExtra);
        out.insert(out.end(), e.nameBytes.begin(), e.nameBytes.end());
        out.insert(out.end(), e.localExtra, 0xAB);
        out.insert(out.end(), e.stored.begin(), e.stored.end());
    }
    const auto start = static_cast<std::uint32_t>(out.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Raw& e = entries[i];
        put32(out, 0x02014b50);
        put16(out, 0x0314);
        put16(out, 20);
        put16(out, e.flags);
        put16(out, e.method);
        put32(out, 0);
        put32(out, e.crc);
        put32(out, e.compressedSize);
        put32(out, e.size);
        put16(out, static_cast<std::uint32_t>(e.nameBytes.size()));
        put16(out, e.centralExtra);
        // Comment length, disk number and internal attributes, then the external attributes, all
        // zero. The local header's offset follows at byte 42 of the record.
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        put32(out, 0);
        put32(out, offsets[i]);
        out.insert(out.end(), e.nameBytes.begin(), e.nameBytes.end());
        out.insert(out.end(), e.centralExtra, 0xCD);
    }
    // Taken before the end record is begun, since the size covers the central records alone.
    const auto size = static_cast<std::uint32_t>(out.size() - start);
    put32(out, 0x06054b50);
    put32(out, 0);
    // The count is written twice, for this disk and for the whole archive; a single-disk archive
    // has the same number in both.
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put32(out, size);
    put32(out, start);
    put16(out, static_cast<std::uint32_t>(commentLength));
    out.insert(out.end(), commentLength, 'c');
    return out;
}

// The end record's fields, to be bent by a test: at `end` bytes before the
// archive's end when it has no comment.
void set32(Bytes& data, std::size_t at, std::uint32_t value) {
    // Overwrites four bytes in place, low byte first, without a range check; at + 3 must lie
    // within the data.
    for (int i = 0; i < 4; ++i) {
        data[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Another type of exception is not caught here and fails the test through GoogleTest. The name is
// the entry's name, "central directory" for a broken directory, or empty when no ZIP was found.
template <class Body>
void expectFailure(Body&& body, Case errorCase, const std::string& name) {
    try {
        body();
        ADD_FAILURE() << "no failure";
    } catch (const ZipReadError& error) {
        EXPECT_EQ(error.errorCase(), errorCase);
        EXPECT_EQ(error.name(), name);
    }
}

// Repeatable bytes that deflate can hardly shrink. The multiplication wraps modulo 2^32, and the
// top byte is used because the low bits of such a generator repeat after short periods. The same
// seed gives the same bytes on each run.
Bytes noise(std::size_t size, std::uint32_t seed = 7) {
    Bytes out(size);
    for (auto& v : out) {
        seed = seed * 1664525 + 1013904223;
        v = static_cast<std::uint8_t>(seed >> 24);
    }
    return out;
}

TEST(ZipReader, reads_back_what_the_writer_wrote) {
    const std::vector<std::pair<std::string, Bytes>> added{
        {"zeta.csv", bytes(std::string(40000, 'z'))},
        {"empty.txt", {}},
        {"originals/2026-10/0001_Caf\xC3\xA9_2026-10-01.pdf", noise(300000)},
        {"Alpha.txt", bytes("alpha")},
        {"\xD9\x85\xD8\xAA\xD8\xAC\xD8\xB1.txt", bytes("arabic")},
    };
    DataZipOutput output;
    ZipWriter writer(output, Instant{});
    for (const auto& [name, data] : added) {
        writer.add(name, data,
                   name == "Alpha.txt" ? ZipWriter::Method::stored : ZipWriter::Method::deflate);
    }
    // The central directory is written here; before this call the output is not yet a readable
    // archive.
    writer.finish();

    const ZipReader reader(output.data());
    // Names come sorted by their bytes, not in the order added: capital A (0x41) precedes the
    // small letters, and the Arabic name, starting with 0xD9, comes last.
    EXPECT_EQ(reader.names(),
              (std::vector<std::string>{"Alpha.txt", "empty.txt",
                                        "originals/2026-10/0001_Caf\xC3\xA9_2026-10-01.pdf",
                                        "zeta.csv", "\xD9\x85\xD8\xAA\xD8\xAC\xD8\xB1.txt"}));
    for (const auto& [name, data] : added) {
        SCOPED_TRACE(name);
        EXPECT_EQ(reader.data(name), data);
    }
    EXPECT_EQ(reader.entry("zeta.csv")->method, 8);
    EXPECT_EQ(reader.entry("Alpha.txt")->method, 0);
    // An absent name is an empty result, not an error; exceptions are kept for entries that exist
    // but cannot be read.
    EXPECT_FALSE(reader.data("missing.txt").has_value());
}

TEST(ZipReader, finds_the_directory_or_says_why_not) {
    // An end record alone takes 22 bytes, so 21 can hold no archive. With exactly 22, an archive
    // without entries is valid.
    expectFailure([] { ZipReader(Bytes(21, 0)); }, Case::notAZip, "");
    EXPECT_TRUE(ZipReader(archive({})).names().empty());
    EXPECT_EQ(archive({}).size(), 22u);

    const Raw one = storedEntry("a.txt", bytes("hello"));
    // 65535 is the longest comment a 16-bit length can state, so the end record may begin as far
    // as 22 + 65535 bytes before the end. One byte more after it, as below, puts it out of reach.
    EXPECT_EQ(ZipReader(archive({one}, 65535)).data("a.txt"), bytes("hello"));
    Bytes farTail = archive({one});
    farTail.insert(farTail.end(), 65536, 0);
    // The braces matter: ZipReader(farTail); would declare a new variable named farTail instead of
    // reading the bytes.
    expectFailure([&] { ZipReader{farTail}; }, Case::notAZip, "");

    // The directory's offset and size past the end (a ZIP64 end record's
    // marker offset among them).
    Bytes beyond = archive({one});
    // The directory's offset stands at byte 16 of the 22-byte end record, thus 6 bytes before the
    // end.
    set32(beyond, beyond.size() - 6, 0xFFFFFFFF);
    expectFailure([&] { ZipReader{beyond}; }, Case::damaged, "central directory");

    // More records promised than there are.
    Bytes counted = archive({one});
    // The low byte of the total count, at byte 10 of the end record. After the one real record the
    // reader meets the end record, whose signature is a different one.
    counted[counted.size() - 12] = 2;
    expectFailure([&] { ZipReader{counted}; }, Case::damaged, "central directory");

    // A record without its signature.
    Bytes unsigned_ = archive({one});
    // Counting back: end record 22, fixed part of the central record 46, and 5 for the name a.txt.
    // That is where the record's signature begins.
    const std::size_t directory = unsigned_.size() - 22 - 46 - 5;
    unsigned_[directory] = 'X';
    expectFailure([&] { ZipReader{unsigned_}; }, Case::damaged, "central directory");

    // A name that runs past the end of the archive.
    Raw longName = one;
    Bytes cut = archive({longName});
    // Bytes 28 and 29 of the central record hold the name's length; it now claims 65535 bytes.
    cut[cut.size() - 22 - 46 - 5 + 28] = 0xFF;
    cut[cut.size() - 22 - 46 - 5 + 29] = 0xFF;
    expectFailure([&] { ZipReader{cut}; }, Case::damaged, "central directory");
}

TEST(ZipReader, names_folders_encodings_and_repeats) {
    Raw latin = storedEntry("", bytes("latin"));
    // 0xE7 is ç in Latin-1 but no valid UTF-8 before an o. With the UTF-8 flag clear the name is
    // taken as Latin-1 and comes back as UTF-8.
    latin.nameBytes = {'g', 'a', 'r', 0xE7, 'o', 'n', '.', 't', 'x', 't'};
    latin.flags = 0;
    Raw broken = storedEntry("", bytes("broken"));
    // Here the flag promises UTF-8 but 0xC3 lacks its second byte. The name is not guessed at: the
    // entry is kept under the empty name.
    broken.nameBytes = {'b', 0xC3, '.', 't', 'x', 't'};
    // UTF-8 without the flag, as Info-ZIP's zip writes it.
    Raw unflagged = storedEntry("r\xC3\xA9sum\xC3\xA9.txt", bytes("unflagged"));
    unflagged.flags = 0;
    const ZipReader reader(archive({
        storedEntry("docs/", {}),
        storedEntry("docs/2026/receipt.pdf", bytes("pdf")),
        latin,
        broken,
        unflagged,
        storedEntry("twice.txt", bytes("first")),
        storedEntry("twice.txt", bytes("second")),
        // "é" decomposed, as some systems write it.
        storedEntry("cafe\xCC\x81.txt", bytes("composed")),
    }));
    // The folder entry is left out, the repeated name appears once, and the decomposed name is
    // listed with the bytes it was stored with.
    EXPECT_EQ(reader.names(), (std::vector<std::string>{
                                  "", "cafe\xCC\x81.txt", "docs/2026/receipt.pdf",
                                  "gar\xC3\xA7on.txt", "r\xC3\xA9sum\xC3\xA9.txt", "twice.txt"}));
    EXPECT_EQ(reader.data("r\xC3\xA9sum\xC3\xA9.txt"), bytes("unflagged"));
    EXPECT_EQ(reader.data("gar\xC3\xA7on.txt"), bytes("latin"));
    EXPECT_EQ(reader.data(""), bytes("broken"));
    // Of two records with one name, the later wins.
    EXPECT_EQ(reader.data("twice.txt"), bytes("second"));
    // Lookup compares canonically equal text: the precomposed é finds the name stored as e plus a
    // combining accent.
    EXPECT_EQ(reader.data("caf\xC3\xA9.txt"), bytes("composed"));
    EXPECT_FALSE(reader.data("docs/").has_value());
}

TEST(ZipReader, sizes_beyond_two_thousand_million_bytes_are_refused_at_once) {
    Raw large = storedEntry("large.bin", {});
    // Exactly at the limit, so the archive still opens and its other entries can be read. The data
    // is not there, so reading this entry is what fails.
    large.size = 2'000'000'000;
    large.compressedSize = 2'000'000'000;
    const ZipReader reader(archive({large, storedEntry("small.txt", bytes("ok"))}));
    EXPECT_EQ(reader.entry("large.bin")->size, 2'000'000'000u);
    EXPECT_EQ(reader.data("small.txt"), bytes("ok"));
    expectFailure([&] { reader.data("large.bin"); }, Case::damaged, "large.bin");

    // One byte above the limit, and the largest 32-bit value. Either one refuses the whole archive
    // at construction, even beside a good entry, and the two sizes are checked separately.
    for (std::uint32_t size : {2'000'000'001u, 0xFFFFFFFFu}) {
        Raw over = storedEntry("over.bin", {});
        over.size = size;
        expectFailure(
            [&] {
                ZipReader(archive({storedEntry("a", {}), over}));
            },
            Case::unsupported, "over.bin");
        over.size = 0;
        over.compressedSize = size;
        expectFailure([&] { ZipReader(archive({over})); }, Case::unsupported, "over.bin");
    }
}

TEST(ZipReader, entries_it_will_not_read_or_that_are_damaged) {
    const Bytes text = bytes(std::string(3000, 'q') + "end");
    Raw encrypted = storedEntry("secret.txt", text);
    encrypted.flags |= 1;
    Raw method12 = deflatedEntry("bzip.txt", text);
    // The stream is still deflate, but the recorded method decides and the entry is refused as
    // unsupported.
    method12.method = 12;
    Raw localExtra = deflatedEntry("extra.txt", text);
    // The data starts at 30 + 9 + 28 bytes into the local entry. Using the central length of 4
    // instead would start 24 bytes too early, inside the filler.
    localExtra.localExtra = 28;
    localExtra.centralExtra = 4;
    Raw descriptor = deflatedEntry("streamed.txt", text);
    // The reader has to take checksum and sizes from the central directory, since the local header
    // shows zeros.
    descriptor.sizesInLocalHeader = false;
    descriptor.flags |= 8;
    Raw emptyStream = deflatedEntry("empty-stream.txt", text);
    emptyStream.stored.clear();
    emptyStream.compressedSize = 0;
    Raw shortStored = storedEntry("short.txt", text);
    // A stored entry's two sizes must agree; here they are 3003 and 10.
    shortStored.size = 10;
    Raw wrongCrc = deflatedEntry("crc.txt", text);
    wrongCrc.crc ^= 1;

    // Opening succeeds with all seven entries, so a bad one does not bar access to the sound ones.
    // Each is judged when its data is asked for.
    const ZipReader reader(
        archive({encrypted, method12, localExtra, descriptor, emptyStream, shortStored, wrongCrc}));
    EXPECT_TRUE(reader.entry("secret.txt")->encrypted);
    expectFailure([&] { reader.data("secret.txt"); }, Case::unsupported, "secret.txt");
    EXPECT_EQ(reader.entry("bzip.txt")->method, 12);
    expectFailure([&] { reader.data("bzip.txt"); }, Case::unsupported, "bzip.txt");
    EXPECT_EQ(reader.data("extra.txt"), text);
    EXPECT_EQ(reader.data("streamed.txt"), text);
    for (const char* name : {"empty-stream.txt", "short.txt", "crc.txt"}) {
        expectFailure([&] { reader.data(name); }, Case::damaged, name);
    }
    // A stream that would go on past the recorded size is cut there, and the
    // checksum of the cut bytes decides.
    Raw longer = deflatedEntry("longer.txt", text);
    longer.size = 100;
    expectFailure([&] { ZipReader(archive({longer})).data("longer.txt"); }, Case::damaged,
                  "longer.txt");
    // With the checksum made to match the first 100 bytes, the same cut stream is accepted.
    longer.crc = CRC32::of(std::span(text).first(100));
    EXPECT_EQ(ZipReader(archive({longer})).data("longer.txt"),
              Bytes(text.begin(), text.begin() + 100));

    // One byte changed inside the data; a local header moved away or past the end.
    const Bytes good = archive({deflatedEntry("a.txt", text), storedEntry("b.txt", text)});
    Bytes changed = good;
    // Skips the 30-byte header and the 5-byte name, then changes the fourth byte of the deflate
    // stream.
    changed[30 + 5 + 3] ^= 0x40;
    expectFailure([&] { ZipReader(changed).data("a.txt"); }, Case::damaged, "a.txt");
    Bytes changedStored = good;
    // Ten bytes before the central directory, inside the stored text of b.txt: a q becomes a p.
    // The sizes still agree, so the checksum alone reveals it.
    changedStored[good.size() - 22 - 2 * (46 + 5) - 10] ^= 1;
    expectFailure([&] { ZipReader(changedStored).data("b.txt"); }, Case::damaged, "b.txt");
    // The three offsets point at bytes without a local signature, far beyond the archive, and at
    // its last 29 bytes, one too few for a local header.
    for (std::uint32_t offset : {1u, 0x7FFFFFFFu, static_cast<std::uint32_t>(good.size() - 29)}) {
        Bytes moved = good;
        set32(moved, good.size() - 22 - 46 - 5 + 42, offset);
        expectFailure([&] { ZipReader(moved).data("b.txt"); }, Case::damaged, "b.txt");
    }
    Raw pastEnd = storedEntry("past.txt", text);
    // Below the two thousand million limit, so the archive opens; the claimed range then runs past
    // its end.
    pastEnd.compressedSize = pastEnd.size = 1'000'000'000;
    expectFailure([&] { ZipReader(archive({pastEnd})).data("past.txt"); }, Case::damaged,
                  "past.txt");
}

// A record that promises far more than its data holds, and a real bomb.
TEST(ZipReader, lies_and_bombs_cost_no_memory_they_do_not_hold) {
    const Bytes zeros(64 * 1024 * 1024, 0);
    const Raw bomb = deflatedEntry("bomb.bin", zeros);
    // Deflate reaches at most about 1032 to 1, so 64 MiB of zeros take some 65,000 bytes. The
    // assertion makes sure the archive really is small next to what it unpacks to.
    ASSERT_LT(bomb.compressedSize, 100'000u);
    Raw lie = deflatedEntry("lie.txt", bytes("a few real bytes"));
    // Just below the limit that refuses an archive at opening, and far more than so short a stream
    // could expand to.
    lie.size = 1'999'999'999;
    Raw boundedLie = deflatedEntry("bounded-lie.bin", noise(200'000));
    // 150,000,000 from about 200,000 bytes is a ratio of 750, which deflate could reach. A ratio
    // check alone cannot expose this claim; the data has to be unpacked as far as it goes.
    boundedLie.size = 150'000'000;
    Raw storedLie = storedEntry("stored-lie.bin", bytes("tiny"));
    storedLie.size = 1'900'000'000;
    const ZipReader reader(archive({bomb, lie, boundedLie, storedLie}));

    // Gives the largest single request made during the body, not the total. The reset comes after
    // the big test data is built, so that data does not count.
    const auto largestDuring = [](auto&& body) {
        zip_reader_probe::largest = 0;
        body();
        return zip_reader_probe::largest.load();
    };
    // The second argument of data() caps the unpacked size. The bomb is honest about its 64 MiB,
    // so exceeding the 16 MiB cap is reported as unsupported, not as damaged.
    EXPECT_LT(largestDuring([&] {
                  expectFailure([&] { reader.data("bomb.bin", 16 * 1024 * 1024); },
                                Case::unsupported, "bomb.bin");
              }),
              1024u * 1024u);
    for (const char* name : {"lie.txt", "bounded-lie.bin", "stored-lie.bin"}) {
        SCOPED_TRACE(name);
        EXPECT_LT(
            largestDuring([&] { expectFailure([&] { reader.data(name); }, Case::damaged, name); }),
            2u * 1024u * 1024u);
    }
    // Within the caller's bound the bomb is read like any entry.
    EXPECT_EQ(reader.data("bomb.bin", zeros.size())->size(), zeros.size());
}

TEST(ZipReader, reads_a_file_through_small_buffers) {
    testing::TemporaryFolder folder;
    const auto file = folder.path() / "kit.zip";
    const Bytes big = noise(3'000'000);
    {
        // The inner scope ends the writer and the output before the file is opened for reading.
        FileZipOutput output(file);
        ZipWriter writer(output, Instant{});
        writer.add("first.txt", bytes("first"), ZipWriter::Method::deflate);
        // Stored, so it fills 3,000,000 bytes of the file and the cut at 1,000,000 below falls
        // inside it, behind first.txt and before last.txt.
        writer.add("big.bin", big, ZipWriter::Method::stored);
        writer.add("last.txt", bytes(std::string(100000, 'l')), ZipWriter::Method::deflate);
        writer.finish();
        output.close();
    }
    const ZipReader reader = ZipReader::open(file);
    EXPECT_EQ(reader.data("big.bin"), big);
    EXPECT_EQ(reader.data("first.txt"), bytes("first"));

    // The file cut underneath the open reader: the entries past the cut are
    // damaged, the process lives on.
    std::filesystem::resize_file(file, 1'000'000);
    // The cut also removed the central directory from the file, so this works because the reader
    // kept what it had read of it at opening.
    EXPECT_EQ(reader.data("first.txt"), bytes("first"));
    expectFailure([&] { reader.data("big.bin"); }, Case::damaged, "big.bin");
    expectFailure([&] { reader.data("last.txt"); }, Case::damaged, "last.txt");

    // A missing file and a folder are file system errors, distinct from the ZipReadError raised
    // for bad contents.
    EXPECT_THROW(ZipReader::open(folder.path() / "missing.zip"), std::filesystem::filesystem_error);
    EXPECT_THROW(ZipReader::open(folder.path()), std::filesystem::filesystem_error);
}

} // namespace zip_reader_test
} // namespace rz
