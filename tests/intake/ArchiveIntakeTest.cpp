/*
 * Feeds FileIntake ZIP archives and checks, entry by entry, what is taken in, what is skipped and
 * for which reason. Apart from the few that do not open, the archives are built in memory from
 * Declared records, so that headers can promise sizes, names and checksums freely. Each test hands
 * the bytes to ingest and reads the IntakeReport it gets back, and some also look into the store
 * for what was left there. The fixture gives every test a new store, and the last test makes one
 * for each of its cases.
 */
#include "PipelineFixture.h"
#include "export/CRC32.h"
#include "export/Deflate.h"
#include "intake/FileIntake.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace rz {
namespace archive_intake_test {

using namespace pipeline_fixture;
using Bytes = std::vector<std::uint8_t>;
using Reason = IntakeReport::SkipReason;
using Skips = std::vector<IntakeReport::Skip>;
namespace fs = std::filesystem;

// The order of the members matters: intake is built from a pipeline over books.store, so books has
// to be initialised first. GoogleTest makes a new fixture object for each test, so no document
// carries over.
struct ArchiveIntakeTest : ::testing::Test {
    IntakeStore books;
    FileIntake intake{Pipeline(*books.store)};
};

TEST_F(ArchiveIntakeTest, an_archive_that_does_not_open_is_one_damaged_skip_under_its_own_name) {
    // The first text is just the signature that starts an end record, with the rest of the record
    // missing; the last is no data at all.
    for (const std::string data : {"PK\x05\x06", "%PDF-1.7 named like an archive", ""}) {
        const IntakeReport report =
            intake.ingest(manualItem(data, "Scans.ZIP"), std::nullopt, now());
        EXPECT_EQ(described(report.skipped), described(Skips{{"Scans.ZIP", Reason::damaged}}));
        EXPECT_TRUE(report.entries.empty());
    }
}

// Archives written byte by byte, whose directories declare whatever the
// test needs: sizes no test could afford to pack, names no tool would write.

struct Declared {
    std::string name;
    std::uint32_t size = 10;
    std::uint32_t packed = 10;
    // Stored after the local header; none means the directory's sizes are
    // all there is, and reading the entry finds its data missing.
    std::optional<Bytes> data{};
    // 0 stores the data as it is; 8 says it is deflated, and then packed and size differ.
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
};

// ZIP numbers stand lowest byte first: 0x0314 in two bytes becomes 14 03. The 64-bit value allows
// up to eight bytes, as a shift by 64 or more would be undefined.
void zipPut(Bytes& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

Bytes declaredArchive(const std::vector<Declared>& entries) {
    Bytes out;
    std::vector<std::uint32_t> offsets;
    for (const Declared& e : entries) {
        // Taken before the header is written, because the directory must point at the header's
        // first byte.
        offsets.push_back(static_cast<std::uint32_t>(out.size()));
        for (const std::uint32_t field : {0x04034b50u, 20u, 0x0800u, std::uint32_t(e.method)}) {
            // The signature takes four bytes and the three fields after it two each. They are told
            // apart by value, which works because a 16-bit method can never equal the signature.
            zipPut(out, field, field == 0x04034b50u ? 4 : 2);
        }
        zipPut(out, 0, 4);
        zipPut(out, e.crc, 4);
        zipPut(out, e.packed, 4);
        zipPut(out, e.size, 4);
        zipPut(out, static_cast<std::uint32_t>(e.name.size()), 2);
        zipPut(out, 0, 2);
        out.insert(out.end(), e.name.begin(), e.name.end());
        if (e.data) {
            out.insert(out.end(), e.data->begin(), e.data->end());
        }
    }
    const auto start = static_cast<std::uint32_t>(out.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Declared& e = entries[i];
        zipPut(out, 0x02014b50, 4);
        zipPut(out, 0x0314, 2);
        zipPut(out, 20, 2);
        zipPut(out, 0x0800, 2);
        zipPut(out, e.method, 2);
        zipPut(out, 0, 4);
        zipPut(out, e.crc, 4);
        zipPut(out, e.packed, 4);
        zipPut(out, e.size, 4);
        zipPut(out, static_cast<std::uint32_t>(e.name.size()), 2);
        // Eight zero bytes fill four two-byte fields at once: extra and comment lengths, disk
        // number and internal attributes.
        zipPut(out, 0, 8);
        zipPut(out, 0, 4);
        zipPut(out, offsets[i], 4);
        out.insert(out.end(), e.name.begin(), e.name.end());
    }
    // Measured before the end record is appended, so that it covers the directory alone.
    const auto size = static_cast<std::uint32_t>(out.size()) - start;
    zipPut(out, 0x06054b50, 4);
    zipPut(out, 0, 4);
    zipPut(out, static_cast<std::uint32_t>(entries.size()), 2);
    zipPut(out, static_cast<std::uint32_t>(entries.size()), 2);
    zipPut(out, size, 4);
    zipPut(out, start, 4);
    zipPut(out, 0, 2);
    return out;
}

TEST_F(ArchiveIntakeTest, limits_are_judged_on_declared_sizes_before_anything_is_unpacked) {
    // An entry that passes every limit is asked of the reader, which finds no
    // data behind these directories: "damaged" marks the entries taken.
    const struct {
        const char* what;
        std::vector<Declared> entries;
        // The limits show in neighbouring values. One entry may have 200,000,000 bytes. In the
        // total, a and b make 400,000,000; c would make 500,000,001 and is refused without being
        // counted, so d still fits at exactly 500,000,000 and e's single byte does not. For the
        // expansion, 1,000,001 / 9,901 is exactly 101 and is refused, while 9,902 stays just under
        // that and passes; c, at 1,000,000 bytes, passes in spite of its ratio, and a packed size
        // of 0 is refused too.
        Skips skipped;
    } cases[] = {
        {"one entry",
         {{"a.pdf", 200'000'000, 2'000'000}, {"b.pdf", 200'000'001, 2'000'001}},
         {{"x.zip/a.pdf", Reason::damaged}, {"x.zip/b.pdf", Reason::tooLarge}}},
        {"the running total",
         {{"a.pdf", 200'000'000, 2'000'000},
          {"b.pdf", 200'000'000, 2'000'000},
          {"c.pdf", 100'000'001, 2'000'000},
          {"d.pdf", 100'000'000, 2'000'000},
          {"e.pdf", 1, 1}},
         {{"x.zip/a.pdf", Reason::damaged},
          {"x.zip/b.pdf", Reason::damaged},
          {"x.zip/c.pdf", Reason::tooLarge},
          {"x.zip/d.pdf", Reason::damaged},
          {"x.zip/e.pdf", Reason::tooLarge}}},
        {"the expansion",
         {{"a.pdf", 1'000'001, 9'901},
          {"b.pdf", 1'000'001, 9'902},
          {"c.pdf", 1'000'000, 1},
          {"d.pdf", 1'000'001, 0},
          {"e.pdf", 1'000'001, 1}},
         {{"x.zip/a.pdf", Reason::expandsTooMuch},
          {"x.zip/b.pdf", Reason::damaged},
          {"x.zip/c.pdf", Reason::damaged},
          {"x.zip/d.pdf", Reason::expandsTooMuch},
          {"x.zip/e.pdf", Reason::expandsTooMuch}}},
    };
    for (const auto& c : cases) {
        const IntakeReport judged = intake.ingest(
            IngestItem(declaredArchive(c.entries), "x.zip", DocumentRecord::OriginKind::manual),
            std::nullopt, now());
        EXPECT_EQ(described(judged.skipped), described(c.skipped)) << c.what;
        EXPECT_TRUE(judged.entries.empty()) << c.what;
    }
}

TEST_F(ArchiveIntakeTest, no_more_than_fifty_entries_are_taken_and_litter_counts_for_nothing) {
    // The litter stands first, so if it used up places the limit would strike before p49. None of
    // it goes into expected, because it is not reported as skipped either.
    std::vector<Declared> entries{
        {"folder/"}, {"__MACOSX/._p00.pdf"}, {"._p.pdf"}, {"sub/.DS_Store"}, {"Thumbs.db"}};
    Skips expected;
    for (int i = 0; i < 60; ++i) {
        const std::string name = (i < 10 ? "p0" : "p") + std::to_string(i) + ".pdf";
        entries.push_back({name});
        expected.push_back({"x.zip/" + name, i < 50 ? Reason::damaged : Reason::tooManyFiles});
    }
    const IntakeReport report = intake.ingest(
        IngestItem(declaredArchive(entries), "x.zip", DocumentRecord::OriginKind::manual),
        std::nullopt, now());
    EXPECT_EQ(described(report.skipped), described(expected));
}

TEST_F(ArchiveIntakeTest, entry_names_never_become_paths) {
    const Bytes pdf = bytesOf(printedPdf(invoiceLines()));
    std::vector<Declared> entries;
    for (const std::string& name :
         std::vector<std::string>{"/etc/passwd", "\\windows\\evil.pdf", "..", "../../up.pdf",
                                  "a/../../b.pdf", "a\\..\\b.pdf", "c:evil.pdf", "tab\there.pdf",
                                  "nl\nx.pdf", "del\x7f.pdf", "dir\\inner\\a..b.pdf"}) {
        // Each entry carries the same valid PDF with true sizes and checksum, which leaves the
        // name as the sole ground for a skip.
        entries.push_back({name, static_cast<std::uint32_t>(pdf.size()),
                           static_cast<std::uint32_t>(pdf.size()), pdf, 0, CRC32::of(pdf)});
    }
    const IntakeReport report = intake.ingest(
        IngestItem(declaredArchive(entries), "x.zip", DocumentRecord::OriginKind::manual),
        std::nullopt, now());

    // Only the name with two dots inside a piece and backslashes inside it is
    // safe: it is taken in under its last piece.
    EXPECT_EQ(entryNames(report), std::vector<std::string>{"x.zip/dir\\inner\\a..b.pdf"});
    ASSERT_EQ(report.created().size(), 1u);
    EXPECT_EQ(report.skipped.size(), entries.size() - 1);
    for (const auto& skip : report.skipped) {
        EXPECT_EQ(skip.reason, Reason::unsafeName) << skip.name;
    }
    // The stored original lies where the store puts it, whatever the name.
    const auto document = books.document(report.created()[0]);
    ASSERT_TRUE(document.originalPath);
    EXPECT_TRUE(document.originalPath->starts_with("originals/")) << *document.originalPath;
    EXPECT_TRUE(document.originalPath->ends_with(".pdf")) << *document.originalPath;
    // Joined to a directory one level inside the store's folder, ../../up.pdf would land here.
    EXPECT_FALSE(fs::exists(books.folder.path().parent_path() / "up.pdf"));
}

TEST_F(ArchiveIntakeTest, an_entry_whose_data_outgrows_its_declared_size_is_damaged_not_enlarged) {
    const Bytes text = bytesOf(std::string(100'000, 'x'));
    // Method 8 holds a bare deflate stream without a zlib header, hence raw.
    const Bytes packed = *Deflate::raw(text);
    // The directory promises 10 bytes, the data inflates to 100,000 and its
    // checksum is that of all of them.
    const Bytes archive = declaredArchive(
        {{"lies.pdf", 10, static_cast<std::uint32_t>(packed.size()), packed, 8, CRC32::of(text)}});
    const IntakeReport report = intake.ingest(
        IngestItem(archive, "x.zip", DocumentRecord::OriginKind::manual), std::nullopt, now());
    EXPECT_EQ(described(report.skipped), described(Skips{{"x.zip/lies.pdf", Reason::damaged}}));
    EXPECT_TRUE(books.documents().empty());
}

TEST_F(ArchiveIntakeTest, a_later_entry_that_fails_never_hides_the_earlier_ones) {
    const Bytes pdf = bytesOf(printedPdf(invoiceLines()));
    const Bytes other = bytesOf(printedPdf(invoiceLines("F-2026-0099")));
    const Bytes archive =
        declaredArchive({{"a.pdf", static_cast<std::uint32_t>(pdf.size()),
                          static_cast<std::uint32_t>(pdf.size()), pdf, 0, CRC32::of(pdf)},
                         {"b.pdf", static_cast<std::uint32_t>(other.size()),
                          static_cast<std::uint32_t>(other.size()), other, 0, CRC32::of(other)}});

    const struct {
        std::function<void()> failure;
        // Empty where ingest must not turn the failure into a skip but stop by throwing.
        std::optional<Reason> skip;
    } cases[] = {
        {[] { throw IngestError(IngestError::Case::tooLarge); }, Reason::tooLarge},
        {[] { throw std::runtime_error("disk full"); }, Reason::failed},
        {[] { throw IngestError(IngestError::Case::noStoreFolder); }, std::nullopt},
    };
    for (const auto& c : cases) {
        // A new store for each case, since the a.pdf of the case before would otherwise already be
        // there.
        IntakeStore store;
        Pipeline pipeline(*store.store);
        int admitted = 0;
        pipeline.observeSteps([&](Pipeline::Step step) {
            // Entries are admitted in archive order, so the second admission is b.pdf, and a.pdf
            // is through by then.
            if (step == Pipeline::Step::admitted && ++admitted == 2) {
                c.failure();
            }
        });
        const FileIntake failing{pipeline};
        const IngestItem item(archive, "x.zip", DocumentRecord::OriginKind::manual);
        IntakeReport report;
        if (c.skip) {
            report = failing.ingest(item, std::nullopt, now());
            EXPECT_EQ(described(report.skipped), described(Skips{{"x.zip/b.pdf", *c.skip}}));
        } else {
            try {
                failing.ingest(item, std::nullopt, now());
                ADD_FAILURE() << "the refusal was not thrown on";
            } catch (const IntakeStopped& stopped) {
                EXPECT_EQ(stopped.errorCase(), IngestError::Case::noStoreFolder);
                // The exception carries the report so far, so the checks below hold for all three
                // cases alike.
                report = stopped.report();
            }
        }
        EXPECT_EQ(entryNames(report), std::vector<std::string>{"x.zip/a.pdf"});
        EXPECT_EQ(report.created().size(), 1u);
        EXPECT_EQ(store.documents().size(), 1u);
    }
}

} // namespace archive_intake_test
} // namespace rz
