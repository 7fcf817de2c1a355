/*
 * Checks how a bundle is laid out before anything is packed: the lines of its manifest, the spread
 * of originals over parts, and the names of the zip files. The functions of BundleBuilder are
 * called directly with plain values, so no store is needed. The layout steps build on each other:
 * a split limit leads to part numbers, and these to the part column of the manifest and the part
 * file names. Only the test for taken names touches the disk, because a name counts as taken when
 * its file exists.
 */
#include "bundle/BundleBuilder.h"
#include "support/TemporaryFolder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace rz {
namespace bundle_layout_test {

using namespace std::chrono;

// A document with just the required values. Origin path, page count and ledger number stay unset,
// which is what leaves cells empty in the manifest.
DocumentRecord document(std::string id) {
    const Instant at = sys_days{2025y / March / 5};
    return DocumentRecord::create(std::move(id), "entity-1", DocumentRecord::Kind::invoice,
                                  DocumentRecord::OriginKind::attachment, at, at);
}

std::string text(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

TEST(BundleManifest, csv_field_quotes_only_what_would_break_a_line) {
    // A quote inside a field is doubled and the whole field wrapped, so a field ending in a quote
    // ends in three: the doubled one and the closing one. Characters outside ASCII need no quotes.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        // A lone carriage return ends a line for some readers, so it is quoted too.
        {"cr\ronly", "\"cr\ronly\""},
        {"caf\u00E9", "caf\u00E9"},
    };
    for (const auto& [field, expected] : cases) {
        EXPECT_EQ(BundleBuilder::csvField(field), expected) << field;
    }
}

TEST(BundleManifest, lists_every_entry_with_its_part_and_ends_each_line_with_crlf) {
    const std::string header =
        "file_name,original_name,document_id,sha256,bytes,pages,ledger_no,part,profile\r\n";
    EXPECT_EQ(text(BundleBuilder::manifest({}, {})), header);

    DocumentRecord first = document("doc-1");
    first.originPath = "mail/2025/Invoice, March.pdf";
    first.pageCount = 3;
    first.ledgerNo = "2025-03-007";
    DocumentRecord second = document("doc-2");
    // The first document appears twice, as an original and as an e-invoice. Both rows repeat its
    // document columns; hash, size and profile belong to the entry.
    const std::vector<BundleBuilder::ManifestEntry> entries = {
        {"originals/2025-03-007_Acme_2025-03-05.pdf", first, "ab12", 6000, std::nullopt},
        {"originals/Unknown.pdf", second, "cd34", 10, std::nullopt},
        {"e-invoices/2025-03-007_Acme_2025-03-05.factur-x.xml", first, "ef56", 1234,
         "urn:factur-x.eu:1p0:basic"},
    };
    const std::map<std::string, std::int64_t> partOf = {
        {"originals/2025-03-007_Acme_2025-03-05.pdf", 1},
        {"originals/Unknown.pdf", 2},
        {"e-invoices/2025-03-007_Acme_2025-03-05.factur-x.xml", 1},
    };
    // The original name is the last component of the origin path, quoted for its comma. For doc-2
    // the name, pages, ledger number and profile are unset, yet their commas stay so that the
    // columns line up.
    EXPECT_EQ(
        text(BundleBuilder::manifest(entries, partOf)),
        header +
            "originals/2025-03-007_Acme_2025-03-05.pdf,\"Invoice, March.pdf\",doc-1,ab12,6000,3,"
            "2025-03-007,1,\r\n"
            "originals/Unknown.pdf,,doc-2,cd34,10,,,2,\r\n"
            "e-invoices/2025-03-007_Acme_2025-03-05.factur-x.xml,\"Invoice, March.pdf\",doc-1,"
            "ef56,1234,3,2025-03-007,1,urn:factur-x.eu:1p0:basic\r\n");
}

TEST(BundleParts, originals_are_distributed_without_ever_splitting_a_file) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> sizes;
        std::int64_t limit;
        std::vector<std::int64_t> parts;
    };
    // The numbers include a reserve: part 1 starts at 200,000 bytes, later parts at 100,000. In
    // the second case 6,200,000 plus 5,000,000 passes the limit, so part 2 opens at 5,100,000 and
    // has room for the last one. Two originals of 4,900,000 make exactly 10,000,000 with the
    // reserve and stay together; one byte more opens a part.
    const Case cases[] = {
        {"no originals", {}, 10'000'000, {}},
        {"over the limit starts a part", {6'000'000, 5'000'000, 1'000'000}, 10'000'000, {1, 2, 2}},
        {"a huge first original stays in part 1", {90'000'000, 1}, 10'000'000, {1, 2}},
        // 60,000 bytes open part 2 at 160,000: not yet above the reserve, so
        // the next original joins it whatever its size.
        {"a small opener takes the next original",
         {9'800'000, 60'000, 30'000'000, 1},
         10'000'000,
         {1, 2, 2, 3}},
        {"exactly at the limit stays", {4'900'000, 4'900'000}, 10'000'000, {1, 1}},
        {"one byte over moves on", {4'900'000, 4'900'001}, 10'000'000, {1, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BundleBuilder::partNumbers(c.sizes, c.limit), c.parts) << c.name;
    }
}

TEST(BundleParts, split_limit_comes_from_the_options_then_the_preset) {
    // The limit is 50,000,000 until something sets it. The preset counts in millions of bytes, not
    // in units of 1,048,576, and a size in the options wins even though the preset's 25 is still
    // set.
    BundleOptions options;
    EXPECT_EQ(BundleBuilder::splitLimit(options), 50'000'000);
    options.preset.splitMB = 25;
    EXPECT_EQ(BundleBuilder::splitLimit(options), 25'000'000);
    options.splitBytes = 12'345;
    EXPECT_EQ(BundleBuilder::splitLimit(options), 12'345);
}

TEST(BundleNames, part_files_and_the_suffix_for_a_taken_name) {
    EXPECT_EQ(BundleBuilder::partFileName("Base", 1, 1), "Base.zip");
    EXPECT_EQ(BundleBuilder::partFileName("Base", 2, 3), "Base_part2of3.zip");
    EXPECT_EQ(BundleBuilder::partFileName("Base", 12, 12), "Base_part12of12.zip");
    // Hyphens and spaces are dropped, which keeps a name in one piece between the underscores of a
    // file name.
    EXPECT_EQ(BundleBuilder::folderSlug("Jean-Luc Design"), "JeanLucDesign");

    testing::TemporaryFolder folder;
    const std::string id = "01890a5d-ac96-774b-bcce-b302099a8057";
    const std::string base = "RizozazezRezir_Acme_2025-03_20250331-1405";
    EXPECT_EQ(BundleBuilder::baseName("Acme", "2025-03", "20250331-1405", folder.path(), 1, id),
              base);
    // The stream is a temporary and closes at the end of this statement, so the file is there when
    // the name is asked for again. The suffix is the last four characters of the bundle id.
    std::ofstream(folder.path() / (base + ".zip")) << "x";
    EXPECT_EQ(BundleBuilder::baseName("Acme", "2025-03", "20250331-1405", folder.path(), 1, id),
              base + "-8057");
    // A split bundle is taken by its first part of the same count only.
    const std::string other = "RizozazezRezir_Acme_2025-04_20250331-1405";
    std::ofstream(folder.path() / (other + "_part1of2.zip")) << "x";
    EXPECT_EQ(BundleBuilder::baseName("Acme", "2025-04", "20250331-1405", folder.path(), 2, id),
              other + "-8057");
    // With three parts the first file would be _part1of3.zip, which doesn't exist, so the plain
    // name is still free.
    EXPECT_EQ(BundleBuilder::baseName("Acme", "2025-04", "20250331-1405", folder.path(), 3, id),
              other);
}

TEST(BundleNames, stamp_is_the_minute_in_the_chosen_zone) {
    // 59 seconds past the minute, so rounding would give 2206. Paris is two hours ahead of UTC on
    // this date and moves into the next day and month, while New York is four hours behind.
    const Instant instant = sys_days{2025y / March / 31} + 22h + 5min + 59s;
    EXPECT_EQ(BundleBuilder::stamp(instant, "UTC"), "20250331-2205");
    EXPECT_EQ(BundleBuilder::stamp(instant, "Europe/Paris"), "20250401-0005");
    EXPECT_EQ(BundleBuilder::stamp(instant, "America/New_York"), "20250331-1805");
}

} // namespace bundle_layout_test
} // namespace rz
