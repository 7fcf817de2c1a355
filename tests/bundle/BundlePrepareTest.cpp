/*
 * Runs the preparation of a bundle against a real store in a temporary folder and checks what
 * comes out before anything is zipped. Fixture saves originals and books documents that point to
 * them, then prepare() gathers them into one Prepared value: originals, e-invoices, ledger,
 * manifest, document list and part numbers. The tests compare these pieces with each other, since
 * paths, checksums and the bundle id must agree across them. Others damage the stored rows by SQL
 * and check which error is reported, and for which document.
 */
#include "bundle/BundleBuilder.h"
#include "bundle/BundleDocuments.h"
#include "bundle/BundleResult.h"
#include "bundle/CoverSheet.h"
#include "ledger/LedgerBooks.h"
#include "records/Record.h"
#include "store/StoreTestValues.h"
#include "store/TestingKeyring.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace rz {
namespace bundle_prepare_test {

using ledger_books::Books;
using ledger_books::day;

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::string textOf(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A stand-in drawer: the content's title as the page, or nothing when asked to fail.
class TestCoverSheet : public CoverSheet {
public:
    bool empty = false;
    std::vector<std::uint8_t> pdf(const CoverSheetContent& content) const override {
        if (empty)
            return {};
        const std::string page = "%PDF-1.4 " + content.title + content.watermark.value_or("");
        return std::vector<std::uint8_t>(page.begin(), page.end());
    }
};

// The order of the members matters: the store is opened inside the folder, so the folder has to be
// made first. Destruction runs the other way round, and the books are gone before the folder is.
struct Fixture {
    testing::TemporaryFolder folder;
    Books books{Currency::eur(), 1,
                Store::open(folder.path(), testing::testingKeyring(), store_test::computer(),
                            store_test::now())};
    // Counts the saved originals. It gives each a file name of its own and a different fill byte,
    // so two originals of equal size still differ in content and checksum.
    int saved = 0;
    TestCoverSheet cover;

    Fixture() {
        const auto period =
            PeriodRecord::create("oct", books.entity, PeriodRecord::Kind::month, day("2026-10-01"),
                                 day("2026-10-31"), PeriodRecord::Status::open, 0, 0);
        books.write([&](Connection& c) { Record::insert(c, period); });
    }

    // An approved document of October, with an original of `size` bytes when given.
    std::string booked(const std::string& ledgerNo, std::optional<std::size_t> size,
                       std::optional<std::string> counterparty = "Acme") {
        std::optional<StoredOriginal> original;
        // Without a size no file is saved and the path and checksum stay unset. Such a document is
        // still part of the bundle's ledger but brings no original.
        if (size) {
            // Uses the counter before it is raised below: the first original is filled with 'a'
            // and saved as orig-1, the second with 'b' as orig-2.
            const std::vector<std::uint8_t> content(*size, static_cast<std::uint8_t>('a' + saved));
            original =
                books.store().saveOriginal(content, "PDF", 2026, "orig-" + std::to_string(++saved));
        }
        return books.add([&](DocumentRecord& d) {
            d.status = DocumentRecord::Status::approved;
            d.periodId = "oct";
            d.ledgerNo = ledgerNo;
            d.docDate = day("2026-10-05");
            d.counterpartyName = counterparty;
            if (original) {
                d.originalPath = original->path;
                d.originalSha256 = original->sha256;
            }
        });
    }

    // Makes a new builder for every call and passes a fixed time, so a second call in a test sees
    // just what has changed in the store or the options.
    BundleBuilder::Prepared prepare(const BundleOptions& options = {}) {
        return BundleBuilder(books.store(), cover)
            .prepare(BundleScope::ofPeriod("oct"), options, store_test::now());
    }
};

// Keeps the order of the payloads, so comparing the names also checks the order in which they are
// packed.
std::vector<std::string> names(const std::vector<BundleBuilder::Prepared::Payload>& payloads) {
    std::vector<std::string> list;
    for (const auto& p : payloads)
        list.push_back(p.zipPath);
    return list;
}

TEST(BundlePrepare, gathers_checked_originals_ledger_files_manifest_and_document_list) {
    Fixture f;
    const auto first = f.booked("2026-10-0001", 1000);
    // Has neither an original nor a counterparty, and must not stop the preparation.
    const auto bare = f.booked("2026-10-0002", std::nullopt, std::nullopt);
    const auto prepared = f.prepare();

    EXPECT_EQ(names(prepared.originals),
              (std::vector<std::string>{"originals/2026-10-0001_Acme_2026-10-05.pdf"}));
    EXPECT_EQ(prepared.originals[0].bytes, 1000);
    // The source is the path of the file in the store, as opposed to an e-invoice, whose bytes are
    // checked in `data` further down.
    EXPECT_TRUE(prepared.originals[0].source.has_value());
    EXPECT_TRUE(prepared.eInvoices.empty());
    EXPECT_EQ(prepared.partCount, 1);
    EXPECT_EQ(prepared.partOf.at("originals/2026-10-0001_Acme_2026-10-05.pdf"), 1);
    EXPECT_EQ(prepared.language, CoverSheetContent::Language::en);
    EXPECT_TRUE(prepared.xlsx.has_value());
    // The length of a UUID in its usual text form: 32 hexadecimal digits and four hyphens.
    EXPECT_EQ(prepared.bundleId.size(), 36u);

    // The ledger names the file of the first document and none for the second.
    const std::string csv = textOf(prepared.csv);
    EXPECT_NE(csv.find("2026-10-0001_Acme_2026-10-05.pdf"), std::string::npos);
    const std::string manifest = textOf(prepared.manifest);
    // The empty cells are the original name, the page count and the profile, none of which the
    // fixture sets. The checksum and the size have to be those of the payload itself.
    EXPECT_NE(manifest.find("originals/2026-10-0001_Acme_2026-10-05.pdf,," + first + "," +
                            prepared.originals[0].sha256 + ",1000,,2026-10-0001,1,\r\n"),
              std::string::npos);

    const auto list = BundleDocuments::decode(prepared.documentsJSON);
    // The same id has to stand in the document list and in the prepared bundle, or the two could
    // not be matched later.
    EXPECT_EQ(list.bundleId, prepared.bundleId);
    EXPECT_EQ(list.files.size(), 1u);
    EXPECT_EQ(list.files.at(first).path, "originals/2026-10-0001_Acme_2026-10-05.pdf");
    EXPECT_FALSE(list.files.contains(bare));

    std::vector<std::string> listed;
    for (const auto& [name, hash] : prepared.content.files)
        listed.push_back(name);
    // The order counts here: the ledger files first, then the manifest and the document list, and
    // the originals last.
    EXPECT_EQ(listed, (std::vector<std::string>{"ledger.csv", "ledger.xlsx", "manifest.csv",
                                                "documents.json",
                                                "originals/2026-10-0001_Acme_2026-10-05.pdf"}));
}

TEST(BundlePrepare, refuses_an_empty_scope_and_originals_missing_or_changed) {
    Fixture f;
    // Written out as try and catch because the test compares the error's value, not just its type.
    // FAIL() leaves the test at once if nothing is thrown.
    try {
        f.prepare();
        FAIL() << "an empty period was prepared";
    } catch (const BundleError& error) {
        EXPECT_EQ(error, BundleError::nothingToHandOver("October 2026"));
    }

    const auto doc = f.booked("2026-10-0001", 10);
    // Changing the stored checksum has the same effect as changing the file: the two no longer
    // agree. The error names the document by ledger number, counterparty and short date.
    f.books.sql("UPDATE document SET original_sha256 = '00' WHERE id = ?", {doc});
    try {
        f.prepare();
        FAIL() << "a changed original was prepared";
    } catch (const BundleError& error) {
        EXPECT_EQ(error, BundleError::checksumMismatch("2026-10-0001", "Acme", "5 Oct"));
    }
    // Leaving the originals out checks none.
    BundleOptions without;
    without.includeOriginals = false;
    EXPECT_NO_THROW(f.prepare(without));

    // The checksum is still '00' from above, so the document now has both faults. The missing file
    // is what gets reported, as there is no content to check.
    f.books.sql("UPDATE document SET original_path = 'originals/2026/gone.pdf' WHERE id = ?",
                {doc});
    try {
        f.prepare();
        FAIL() << "a missing original was prepared";
    } catch (const BundleError& error) {
        EXPECT_EQ(error, BundleError::originalMissing("2026-10-0001", "Acme", "5 Oct"));
    }
}

// Originals are read and checked several at a time; what is reported must
// still be the first broken document in the ledger's order, and the document
// list must still carry each original's checksum.
TEST(BundlePrepare, many_originals_report_the_first_broken_one_and_list_every_checksum) {
    Fixture f;
    std::vector<std::string> docs;
    char ledgerNo[32];
    for (int i = 1; i <= 40; ++i) {
        // Four digits with leading zeros keep the ledger numbers in the same order as text and as
        // numbers. At 12 characters each they fit the buffer easily.
        std::snprintf(ledgerNo, sizeof ledgerNo, "2026-10-%04d", i);
        docs.push_back(f.booked(ledgerNo, 300 + i));
    }
    const auto prepared = f.prepare();
    // The loop below indexes the originals by document, so the count has to be right before it
    // starts.
    ASSERT_EQ(prepared.originals.size(), 40u);
    const auto list = BundleDocuments::decode(prepared.documentsJSON);
    for (std::size_t i = 0; i < docs.size(); ++i) {
        EXPECT_EQ(prepared.originals[i].doc->id, docs[i]);
        // The document at index i was booked with 300 + (i + 1) bytes. As every size is different,
        // an original attached to the wrong document would show.
        EXPECT_EQ(prepared.originals[i].bytes, static_cast<std::int64_t>(301 + i));
        EXPECT_EQ(list.files.at(docs[i]),
                  (BundleDocuments::File{prepared.originals[i].zipPath, prepared.originals[i].sha256}));
    }

    // Index 33 is ledger number 2026-10-0034 and index 6 is 2026-10-0007. The two get different
    // faults, so the error shows by its kind as well as its number that the earlier one won,
    // whichever check finishes first.
    f.books.sql("UPDATE document SET original_sha256 = '00' WHERE id = ?", {docs[33]});
    f.books.sql("UPDATE document SET original_path = 'originals/2026/gone.pdf' WHERE id = ?",
                {docs[6]});
    try {
        f.prepare();
        FAIL() << "broken originals were prepared";
    } catch (const BundleError& error) {
        EXPECT_EQ(error, BundleError::originalMissing("2026-10-0007", "Acme", "5 Oct"));
    }
    // A bad preset is only reported once every original has passed.
    BundleOptions badPreset;
    // This column doesn't exist, but the two broken originals are still in the store. The error
    // must be the same as before.
    badPreset.preset.columns.push_back({"no_such_column", "Nothing", std::nullopt});
    try {
        f.prepare(badPreset);
        FAIL() << "broken originals were prepared";
    } catch (const BundleError& error) {
        EXPECT_EQ(error, BundleError::originalMissing("2026-10-0007", "Acme", "5 Oct"));
    }
}

TEST(BundlePrepare, without_originals_one_part_and_names_still_in_the_ledger) {
    Fixture f;
    f.booked("2026-10-0001", 10);
    BundleOptions options;
    options.includeOriginals = false;
    options.includeXLSX = false;
    const auto prepared = f.prepare(options);
    EXPECT_TRUE(prepared.originals.empty());
    // A bundle without originals still has one part, not none, because the ledger and the lists
    // need a file to go into.
    EXPECT_EQ(prepared.partCount, 1);
    EXPECT_FALSE(prepared.xlsx.has_value());
    EXPECT_EQ(textOf(prepared.manifest),
              "file_name,original_name,document_id,sha256,bytes,pages,ledger_no,part,profile\r\n");
    // The file map lists what is in the bundle, so it is empty here, while the ledger below still
    // gives the name the original would have.
    EXPECT_TRUE(BundleDocuments::decode(prepared.documentsJSON).files.empty());
    EXPECT_NE(textOf(prepared.csv).find("2026-10-0001_Acme_2026-10-05.pdf"), std::string::npos);
}

TEST(BundlePrepare, a_small_split_size_spreads_originals_over_parts) {
    Fixture f;
    f.booked("2026-10-0001", 150'000);
    f.booked("2026-10-0002", 120'000);
    f.booked("2026-10-0003", 50'000);
    BundleOptions options;
    // The first original alone passes this limit with the reserve of part 1, but it stays there,
    // since nothing else could make room. The third brings part 2 from 220,000 to 270,000, which
    // is within the limit.
    options.splitBytes = 300'000;
    const auto prepared = f.prepare(options);
    // 350,000 after the first; the second starts part 2 (220,000); the third joins it.
    EXPECT_EQ(prepared.partCount, 2);
    EXPECT_EQ(prepared.partOf.at(prepared.originals[0].zipPath), 1);
    EXPECT_EQ(prepared.partOf.at(prepared.originals[1].zipPath), 2);
    EXPECT_EQ(prepared.partOf.at(prepared.originals[2].zipPath), 2);
}

TEST(BundlePrepare, other_originals_are_named_in_the_cover_sheet_language) {
    Fixture f;
    const auto doc = f.booked("2026-10-0001", 10);
    const std::vector<std::uint8_t> again = bytesOf("again");
    const auto second = f.books.store().saveOriginal(again, "PNG", 2026, "again-1");
    const std::vector<std::uint8_t> third = bytesOf("third");
    // Stored under a name without an extension, which has to end as .bin in the bundle. The file
    // before it was saved as "PNG" and gets .png in lower case.
    f.books.store().writeFile(third, "originals/2026/noextension");
    // The two rows differ in the time they were received, 6 and 7 October, and this agrees with
    // the numbers also-1 and also-2 expected below.
    for (const auto& [path, at] :
         {std::pair{second.path, "2026-10-06T00:00:00Z"},
          std::pair{std::string("originals/2026/noextension"), "2026-10-07T00:00:00Z"}}) {
        f.books.sql("INSERT INTO document_origin (document_id, origin_kind, original_path, "
                    "received_at, sha256) VALUES (?, 'manual', ?, ?, 'x')",
                    {doc, path, at});
    }
    BundleOptions options;
    options.includeAllOriginals = true;
    EXPECT_EQ(names(f.prepare(options).originals),
              (std::vector<std::string>{"originals/2026-10-0001_Acme_2026-10-05.pdf",
                                        "originals/2026-10-0001_Acme_2026-10-05_also-1.png",
                                        "originals/2026-10-0001_Acme_2026-10-05_also-2.bin"}));
    // The word in the file name follows the language of the cover sheet, so the same original is
    // now called aussi-1.
    options.preset.coverSheetLanguage = "fr";
    EXPECT_EQ(names(f.prepare(options).originals)[1],
              "originals/2026-10-0001_Acme_2026-10-05_aussi-1.png");
    // Without the option only the document's own original travels.
    EXPECT_EQ(f.prepare().originals.size(), 1u);
}

TEST(BundlePrepare, an_xml_invoice_travels_as_its_view_with_the_xml_beside_it) {
    Fixture f;
    const std::vector<std::uint8_t> xml = bytesOf("<Invoice/>");
    const auto original = f.books.store().saveOriginal(xml, "xml", 2026, "xml-1");
    // Booked by hand because booked() saves its originals as PDF, and this test needs the XML as
    // the document's own original.
    const std::string doc = f.books.add([&](DocumentRecord& d) {
        d.status = DocumentRecord::Status::approved;
        d.periodId = "oct";
        d.ledgerNo = "2026-10-0001";
        d.docDate = day("2026-10-05");
        d.counterpartyName = "Acme";
        d.originalPath = original.path;
        d.originalSha256 = original.sha256;
    });
    BundleOptions options;
    options.includeEInvoices = false; // the XML goes in all the same
    // Without its rendered view the XML is an ordinary original.
    EXPECT_EQ(names(f.prepare(options).originals),
              (std::vector<std::string>{"originals/2026-10-0001_Acme_2026-10-05.xml"}));
    EXPECT_TRUE(f.prepare(options).eInvoices.empty());

    // This path, made from the document's id, is where the rendered view is looked for. Writing
    // the file is the only change between the two calls; the document's row stays as it was.
    f.books.store().writeFile(bytesOf("%PDF view"), "derived/" + doc + "/rendered.pdf");
    const auto prepared = f.prepare(options);
    ASSERT_EQ(prepared.originals.size(), 1u);
    EXPECT_EQ(prepared.originals[0].zipPath, "originals/2026-10-0001_Acme_2026-10-05.pdf");
    EXPECT_EQ(prepared.originals[0].source, "derived/" + doc + "/rendered.pdf");
    // The size is that of the view, "%PDF view" with 9 bytes, and not that of the XML.
    EXPECT_EQ(prepared.originals[0].bytes, 9);
    const auto& invoice = prepared.eInvoices.at(doc);
    EXPECT_EQ(invoice.zipPath, "e-invoices/2026-10-0001_Acme_2026-10-05.xml");
    EXPECT_EQ(invoice.data, xml);
    // The XML keeps the checksum it was stored with, so it can still be matched with the original
    // although the PDF has taken its place.
    EXPECT_EQ(invoice.sha256, original.sha256);
    // E-invoices have an entry in the part map too, which is where the manifest takes its part
    // column from.
    EXPECT_EQ(prepared.partOf.at(invoice.zipPath), 1);
    // The manifest lists the e-invoice after the originals.
    const std::string manifest = textOf(prepared.manifest);
    EXPECT_LT(manifest.find("originals/"), manifest.find("e-invoices/"));
}

TEST(BundlePrepare, short_date_is_day_and_english_month) {
    // The day has no leading zero and the year is left out. The error messages for broken
    // originals carry the date in this form, as in "5 Oct".
    EXPECT_EQ(BundleBuilder::shortDate(day("2025-03-05")), "5 Mar");
    EXPECT_EQ(BundleBuilder::shortDate(day("2025-12-31")), "31 Dec");
}

} // namespace bundle_prepare_test
} // namespace rz
