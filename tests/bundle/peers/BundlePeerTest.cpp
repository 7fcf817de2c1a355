/*
 * Builds a bundle from five stored originals under a size limit that forces a split, then lets
 * outside programs judge the parts. The originals go into the store first, and each document
 * record then takes over the path and digest the store returned. The part files are passed to
 * Python in the order the builder returned them, because the script numbers them from 1 and
 * compares that number with the manifest's part column.
 */
#include "bundle/BundleBuilder.h"

#include "bundle/BundleResult.h"
#include "bundle/CoverSheet.h"
#include "export/peers/PeerCommand.h"
#include "ledger/LedgerBooks.h"
#include "records/Record.h"
#include "store/StoreTestValues.h"
#include "store/TestingKeyring.h"
#include "support/TemporaryFolder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace rz {
namespace bundle_peer_test {

using ledger_books::Books;
using ledger_books::day;
using peer_command::quoted;
using peer_command::run;
using namespace std::chrono;

// Gives the builder a cover that is just a PDF header and the title, which keeps sheet drawing out
// of this test. The checks read the cover only as a zip entry, never as a PDF.
class PeerCoverSheet : public CoverSheet {
public:
    std::vector<std::uint8_t> pdf(const CoverSheetContent& content) const override {
        const std::string page = "%PDF-1.4 " + content.title;
        return std::vector<std::uint8_t>(page.begin(), page.end());
    }
};

// A split bundle read by unzip and by Python's zipfile and csv modules: every
// part passes their checks, and the manifest of every part lists each
// original with the part that holds it.
TEST(BundlePeer, every_part_passes_unzip_and_python_and_the_manifest_points_at_them) {
    testing::TemporaryFolder folder;
    Books books(Currency::eur(), 1,
                Store::open(folder.path() / "store", testing::testingKeyring(), store_test::computer(),
                            store_test::now()));
    const auto period = PeriodRecord::create("oct", books.entity, PeriodRecord::Kind::month,
                                             day("2026-10-01"), day("2026-10-31"),
                                             PeriodRecord::Status::open, 0, 0);
    books.write([&](Connection& c) { Record::insert(c, period); });
    for (int i = 1; i <= 5; ++i) {
        // The sizes run from 90,001 to 90,005 bytes, 450,015 in all, so they exceed one part's
        // 250,000.
        std::vector<std::uint8_t> content(90'000 + i);
        // The pattern depends on i, so each original has its own digest and a manifest row
        // pointing at the wrong file is caught. For i = 2 and k = 200 the byte is 400 mod 256 =
        // 144.
        for (std::size_t k = 0; k < content.size(); ++k) content[k] = static_cast<std::uint8_t>(k * i);
        const auto original = books.store().saveOriginal(content, "pdf", 2026, "o" + std::to_string(i));
        books.add([&](DocumentRecord& d) {
            d.status = DocumentRecord::Status::approved;
            d.periodId = "oct";
            d.ledgerNo = "2026-10-000" + std::to_string(i);
            d.docDate = day("2026-10-05");
            d.counterpartyName = "Vendor, \"Quoted\"";
            d.originalPath = original.path;
            d.originalSha256 = original.sha256;
        });
    }
    PeerCoverSheet cover;
    BundleOptions options;
    options.splitBytes = 250'000;
    options.timeZone = "UTC";
    const BundleResult result = BundleBuilder(books.store(), cover)
                                    .build(BundleScope::ofPeriod("oct"), options,
                                           sys_days{2026y / November / 3} + 9h);
    ASSERT_GE(result.files.size(), 2u);

    std::string parts;
    for (const auto& file : result.files) {
        const auto test = run("unzip -t " + quoted(file.string()));
        EXPECT_EQ(test.status, 0) << test.output;
        parts += " " + quoted(file.string());
    }
    const auto script = folder.path() / "check.py";
    // The stream is a temporary that closes at the end of this statement, so the script is
    // complete on disk before Python starts. The manifests are collected in a set, so a size of
    // one proves that every part carries the same bytes. Each row's digest is compared with one
    // computed from the unpacked original.
    std::ofstream(script) << R"(import csv, hashlib, io, sys, zipfile
held = {}
manifests = set()
for number, path in enumerate(sys.argv[1:], start=1):
    with zipfile.ZipFile(path) as z:
        assert z.testzip() is None, path
        manifests.add(z.read("manifest.csv"))
        for name in z.namelist():
            if name.startswith("originals/"):
                held[name] = (number, hashlib.sha256(z.read(name)).hexdigest())
assert len(manifests) == 1
rows = list(csv.reader(io.StringIO(manifests.pop().decode("utf-8"), newline="")))
assert rows[0] == ["file_name", "original_name", "document_id", "sha256", "bytes", "pages", "ledger_no", "part", "profile"], rows[0]
assert len(rows) - 1 == len(held), (len(rows), len(held))
for row in rows[1:]:
    number, digest = held[row[0]]
    assert int(row[7]) == number and row[3] == digest, row
print("ok", len(held))
)";
    const auto python = run(std::string(RZ_PYTHON3) + " " + quoted(script.string()) + parts);
    EXPECT_EQ(python.status, 0) << python.output;
    EXPECT_EQ(python.output, "ok 5\n");
}

} // namespace bundle_peer_test
} // namespace rz
