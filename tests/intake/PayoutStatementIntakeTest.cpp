/*
 * Feeds small CSV exports straight to PayoutStatementIntake::ingestCSV and checks what is left
 * behind: the outcome, the document, its vendor, reasons, origin, search row, event and the
 * original on disk. PayoutIntakeBooks gives a test its own store folder; take() builds the item
 * and its digests, created() unwraps the outcome, and the rows are then read back through Books.
 * Because take() goes past the look-up for duplicates that comes before an intake, a repeat has to
 * be caught inside ingestCSV itself. Amounts are compared in minor units, so 12.50 is 1250.
 */
#include "intake/PayoutStatementIntake.h"

#include "intake/PipelineReasons.h"
#include "ledger/LedgerBooks.h"
#include "records/DocumentIndex.h"
#include "records/VendorRecord.h"
#include "store/Hashing.h"
#include "store/StoreTestValues.h"
#include "store/TestingKeyring.h"
#include "support/TemporaryFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace rz {
namespace payout_statement_intake_test {

using ledger_books::Books;
using ledger_books::day;
using ledger_books::now;
using Kind = DocumentRecord::OriginKind;

// Charges, one refund of 12.50 and their fees, in October 2026.
constexpr std::string_view stripeExport =
    "id,Type,Amount,Fee,Net,Currency,Created (UTC),reporting_category\n"
    "txn_1,charge,100.00,3.20,96.80,eur,2026-10-01 10:00,charge\n"
    "txn_2,charge,50.00,1.75,48.25,eur,2026-10-15 10:00,charge\n"
    "txn_3,refund,-12.50,0.00,-12.50,eur,2026-10-20 10:00,refund\n";

// A bank's own export: no payout layout.
constexpr std::string_view bankExport = "Date,Amount,Memo\n2026-10-01,-42.00,Rent\n";

// Books on a sealed store folder, where originals are written.
class PayoutIntakeBooks {
public:
    // Reads folder_.path() while books is being built, which relies on the order of the members
    // below.
    PayoutIntakeBooks()
        : books(Currency::eur(), 1,
                Store::open(folder_.path(), testing::testingKeyring(), store_test::computer(),
                            store_test::now())) {}

    // Runs one intake at the fixed instant now(). shape changes the item before the digests are
    // taken and before the intake sees it, so a test can set a source label or a message id.
    // Exceptions pass through to the test.
    IngestOutcome take(std::string_view csv, const std::string& fileName = "payouts.csv",
                       Kind kind = Kind::manual,
                       const std::function<void(IngestItem&)>& shape = {}) {
        IngestItem item(std::vector<std::uint8_t>(csv.begin(), csv.end()), fileName, kind);
        if (shape) {
            shape(item);
        }
        return PayoutStatementIntake::ingestCSV(books.store(), item, HashDuplicates::digests(item),
                                                now());
    }

    // Parses the JSON kept on the document, so this checks what was stored and not what the
    // outcome reported.
    std::vector<ReviewReason> reasons(const std::string& id) {
        return nlohmann::json::parse(books.document(id).reviewReasonsJson)
            .get<std::vector<ReviewReason>>();
    }

    // Counts regular files at any depth, since originals lie in a folder for each year. The
    // folders themselves are not counted.
    std::size_t originals() {
        const auto folder = folder_.path() / "originals";
        // The iterator throws on a folder that does not exist, so a store that has kept nothing
        // yet answers 0 here.
        if (!std::filesystem::exists(folder)) {
            return 0;
        }
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            count += entry.is_regular_file() ? 1 : 0;
        }
        return count;
    }

private:
    // Has to stay above books: members are built in the order they are declared and destroyed in
    // reverse, so the folder is there before the store opens in it and outlasts the store.
    testing::TemporaryFolder folder_;

public:
    Books books;
};

// Turns any other outcome into an exception that ends the test, rather than reading a value that
// is not there. It returns a copy because callers pass the temporary that take() gives them.
IngestOutcome::Created created(const IngestOutcome& outcome) {
    if (!outcome.asCreated()) {
        throw std::runtime_error("expected a created outcome");
    }
    return *outcome.asCreated();
}

TEST(PayoutIntake, a_stripe_export_becomes_a_payout_document_of_its_provider) {
    PayoutIntakeBooks f;
    const auto outcome = created(f.take(stripeExport));
    EXPECT_EQ(outcome.kind, "payout");
    // The order counts too: the vendor's reason comes before the one about the refund.
    EXPECT_EQ(outcome.reasons, (std::vector<std::string>{"VENDOR_NEW", "PAYOUT_NEGATIVE_LINE"}));

    const auto document = f.books.document(outcome.documentID);
    EXPECT_EQ(document.kind, DocumentRecord::Kind::payout);
    EXPECT_EQ(document.status, DocumentRecord::Status::needsReview);
    // The document is dated by its latest line, and the service period runs from the earliest line
    // to the latest: 1 to 20 October.
    EXPECT_EQ(document.docDate, day("2026-10-20"));
    EXPECT_EQ(document.serviceFrom, day("2026-10-01"));
    EXPECT_EQ(document.serviceTo, day("2026-10-20"));
    EXPECT_EQ(document.currency, Currency::eur());
    // Fees of 3.20 and 1.75 plus the refund of 12.50 taken as a positive cost: 320 + 175 + 1250 =
    // 1745. The charges of 100.00 and 50.00 do not enter the total.
    EXPECT_EQ(document.netMinor, 320 + 175 + 1250);
    EXPECT_EQ(document.vatMinor, 0);
    EXPECT_EQ(document.totalMinor, 320 + 175 + 1250);
    EXPECT_EQ(document.notes, "Includes a refund of \u20AC12.50, booked under fees.");
    EXPECT_EQ(document.mime, "text/csv");
    EXPECT_EQ(document.originPath, "payouts.csv");
    EXPECT_EQ(
        document.originalSha256,
        Hashing::sha256Hex(std::span(reinterpret_cast<const std::uint8_t*>(stripeExport.data()),
                                     stripeExport.size())));
    // The year in the path is that of the day of intake in this computer's zone, not of the
    // statement's dates. It is worked out here with the same helper, so the check holds in any
    // zone.
    EXPECT_EQ(document.originalPath,
              "originals/" +
                  std::to_string(static_cast<int>(PipelineReasons::localToday(now()).year())) +
                  "/" + document.id + ".csv");
    // The store's digest of the kept file equals that of the bytes that came in, so the original
    // was kept unchanged.
    EXPECT_EQ(f.books.store().sha256(*document.originalPath), document.originalSha256);

    const auto vendor = *f.books.read([&](Connection& connection) {
        return Record::fetchOne<VendorRecord>(connection, {*document.vendorId});
    });
    EXPECT_EQ(vendor.name, "Stripe");
    EXPECT_EQ(vendor.entityId, f.books.entity);

    const auto reasons = f.reasons(document.id);
    ASSERT_EQ(reasons.size(), 2u);
    EXPECT_EQ(reasons[0].text, "First document from Stripe.");
    EXPECT_EQ(reasons[0].field, "vendor");
    // The argument carries the amount already formatted with its currency sign, not the minor
    // units.
    EXPECT_EQ(reasons[1], PipelineReasons::negativeLine("\u20AC12.50"));
    EXPECT_EQ(reasons[1].args, (std::map<std::string, std::string>{{"amount", "\u20AC12.50"}}));

    // The primary origin, the search row under the document's rowid, the event.
    const auto origin = *f.books.read([&](Connection& connection) {
        return connection.fetchOne("SELECT origin_kind, origin_path, received_at, sha256, "
                                   "is_primary, original_path FROM document_origin "
                                   "WHERE document_id = ?",
                                   {document.id});
    });
    EXPECT_EQ(origin.get<std::string>(0), "manual");
    EXPECT_EQ(origin.get<std::string>(1), "payouts.csv");
    // The time of arrival is the instant handed to ingestCSV, not the clock's.
    EXPECT_EQ(origin.get<std::string>(2), "2026-11-02T09:15:00Z");
    EXPECT_EQ(origin.get<std::string>(3), *document.originalSha256);
    EXPECT_EQ(origin.get<std::int64_t>(4), 1);
    EXPECT_EQ(origin.get<std::string>(5), *document.originalPath);
    const auto index = *f.books.read(
        [&](Connection& connection) { return DocumentIndex::read(connection, document.id); });
    EXPECT_EQ(index.vendor, "Stripe");
    // The whole CSV is searchable, header included, because it is far below the limit tested
    // further down.
    EXPECT_EQ(index.text, stripeExport);
    EXPECT_EQ(index.notes, document.notes);
    const auto events = f.books.events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, EventRecord::Kind::ingested);
    // The header row is not counted among the 3 lines.
    EXPECT_EQ(events[0].summary, "Stripe payout export, 3 lines added by hand \u00B7 payouts.csv");
}

// The vendor is entered beforehand as "stripe" while the provider is called "Stripe", so only a
// comparison of normalized names finds it. Its default category and VAT treatment must then pass
// to the document.
TEST(PayoutIntake, the_next_statement_reuses_the_vendor_by_its_normalized_name) {
    PayoutIntakeBooks f;
    f.books.sql("INSERT INTO category (id, entity_id, name, kind) VALUES ('cat-fees', ?, "
                "'Bank fees', 'expense')",
                {f.books.entity});
    auto known = VendorRecord::create("v-stripe", f.books.entity, "stripe", std::nullopt,
                                      "cat-fees", VATTreatment::reverseCharge);
    f.books.write([&](Connection& connection) { Record::insert(connection, known); });

    const auto first = created(f.take(stripeExport));
    EXPECT_EQ(first.reasons.front(), "VENDOR_NEW"); // never seen, nothing refers to it yet
    const auto document = f.books.document(first.documentID);
    EXPECT_EQ(document.vendorId, "v-stripe");
    EXPECT_EQ(document.categoryId, "cat-fees");
    EXPECT_EQ(document.vatTreatment, VATTreatment::reverseCharge);

    // One more line break changes the digest, so this is a new document and not a duplicate, while
    // the lines read from it stay the same. The name in capitals is accepted as well.
    const auto second = created(f.take(std::string(stripeExport) + "\n", "october.CSV"));
    // VENDOR_NEW is gone because the first document now refers to the vendor.
    EXPECT_EQ(second.reasons, (std::vector<std::string>{"PAYOUT_NEGATIVE_LINE"}));
    EXPECT_EQ(f.books.document(second.documentID).vendorId, "v-stripe");
    // Neither intake added a second vendor row beside the one entered by hand.
    EXPECT_EQ(*f.books.value<std::int64_t>("SELECT count(*) FROM vendor"), 1);
}

TEST(PayoutIntake, the_providers_exports_and_their_currencies) {
    struct Case {
        std::string csv;
        std::string summary;
        std::vector<std::string> reasons;
        // Expected total of the fees in minor units, or empty when the document must carry no
        // amounts.
        std::optional<std::int64_t> fees;
    };
    // The exports differ in separator, quoting, line ends, date order and decimal mark. PayPal
    // writes its fee as -1.75, which becomes a cost of 175. In the second Wise export the euro
    // fees 2,50 and 1,00 give 350, and the 0,90 in dollars is left out. The last has a fee of 0.20
    // but no currency column, so nothing is totalled.
    const Case cases[] = {
        {"\"Date\",\"Time\",\"Name\",\"Type\",\"Currency\",\"Gross\",\"Fee\",\"Net\","
         "\"Transaction ID\"\r\n"
         "03/10/2026,10:00,Atelier Sud,Express Checkout Payment,EUR,50.00,-1.75,48.25,1A\r\n",
         "PayPal payout export, 1 lines",
         {"VENDOR_NEW"},
         175},
        // Lines in euros and dollars: the fees of the main currency only.
        {"TransferWise ID;Date;Amount;Currency;Description;Total fees\n"
         "T1;15-10-2026;1.250,00;EUR;Invoice F-3;2,50\n"
         "T2;16-10-2026;300,00;EUR;Invoice F-4;1,00\n"
         "T3;17-10-2026;100,00;USD;Invoice F-5;0,90\n",
         "Wise payout export, 3 lines",
         {"VENDOR_NEW", "PAYOUT_CSV_CURRENCIES"},
         350},
        // No line with a known currency: no amounts.
        {"wise id,date,amount,fees\nW1,2026-10-01,10.00,0.20\n",
         "Wise payout export, 1 lines",
         {"VENDOR_NEW", "CURRENCY_UNKNOWN"},
         std::nullopt},
    };
    for (const auto& c : cases) {
        // New books for each case, otherwise the second Wise export would find the vendor of the
        // first and lose its VENDOR_NEW.
        PayoutIntakeBooks f;
        const auto outcome =
            created(f.take(c.csv, "export.csv", Kind::folder,
                           [](IngestItem& item) { item.sourceLabel = "Downloads"; }));
        EXPECT_EQ(outcome.kind, "payout") << c.summary;
        EXPECT_EQ(outcome.reasons, c.reasons) << c.summary;
        const auto document = f.books.document(outcome.documentID);
        EXPECT_EQ(document.totalMinor, c.fees) << c.summary;
        EXPECT_EQ(document.netMinor, c.fees) << c.summary;
        // No VAT is written as 0 only where there are amounts; without a currency it stays empty
        // like the other two.
        EXPECT_EQ(document.vatMinor, c.fees ? std::optional<std::int64_t>(0) : std::nullopt);
        // For a folder arrival the event names the source label, where a manual one says "added by
        // hand".
        EXPECT_EQ(f.books.events().at(0).summary,
                  c.summary + " from folder Downloads \u00B7 export.csv");
    }
    PayoutIntakeBooks f;
    const auto mixed = created(f.take(cases[1].csv));
    const auto reasons = f.reasons(mixed.documentID);
    EXPECT_EQ(reasons.back().text,
              "This export has lines in several currencies; the fees here are those in EUR.");
    EXPECT_EQ(reasons.back().args, (std::map<std::string, std::string>{{"currency", "EUR"}}));
}

TEST(PayoutIntake, a_csv_of_another_layout_is_kept_to_check_unless_it_came_by_mail) {
    PayoutIntakeBooks f;
    // Both ways of coming by mail are tried on the same books with the same bytes. The second is
    // ignored like the first, not called a duplicate, because the first left nothing to match.
    for (const auto kind : {Kind::attachment, Kind::emailBody}) {
        EXPECT_EQ(f.take(bankExport, "statement.csv", kind),
                  IngestOutcome::ignored("MIME_IGNORED:csv"));
    }
    EXPECT_EQ(f.originals(), 0u);
    EXPECT_EQ(*f.books.value<std::int64_t>("SELECT count(*) FROM document"), 0);

    // The same bytes and name as before; only the origin, now manual, makes the difference.
    const auto outcome = created(f.take(bankExport, "statement.csv"));
    EXPECT_EQ(outcome.kind, "unknown");
    EXPECT_EQ(outcome.reasons, (std::vector<std::string>{"PAYOUT_CSV_UNKNOWN"}));
    const auto document = f.books.document(outcome.documentID);
    // The bank's file does hold a date and an amount, but nothing is taken from a layout that was
    // not recognized.
    EXPECT_EQ(document.vendorId, std::nullopt);
    EXPECT_EQ(document.totalMinor, std::nullopt);
    EXPECT_EQ(document.currency, std::nullopt);
    EXPECT_EQ(document.docDate, std::nullopt);
    EXPECT_EQ(f.reasons(document.id).at(0).text,
              "Rizozazez Zudur reads payout exports from Stripe, PayPal and Wise. This CSV has "
              "another layout: check it, or mark \u201CNot a document\u201D.");
    EXPECT_EQ(f.books.events().at(0).summary, "CSV file added by hand \u00B7 statement.csv");
    EXPECT_EQ(f.originals(), 1u);
}

// Covers two failures: one while the document is being recorded, and one where no business is left
// to record it for.
TEST(PayoutIntake, nothing_stays_when_there_is_no_business_or_the_record_fails) {
    PayoutIntakeBooks f;
    // The record names a message the store does not hold: the insert fails.
    EXPECT_THROW(f.take(stripeExport, "payouts.csv", Kind::manual,
                        [](IngestItem& item) { item.messageId = "no-such-message"; }),
                 DatabaseError);
    // The original, the document and the vendor this intake would have added are all absent after
    // the failure, so a later attempt starts from a clean state.
    EXPECT_EQ(f.originals(), 0u);
    EXPECT_EQ(*f.books.value<std::int64_t>("SELECT count(*) FROM document"), 0);
    EXPECT_EQ(*f.books.value<std::int64_t>("SELECT count(*) FROM vendor"), 0);

    // The row stays and is only marked as deleted, which must count as having no business.
    f.books.sql("UPDATE entity SET deleted_at = '2026-11-01T00:00:00Z'");
    // Caught by hand instead of with EXPECT_THROW, so that the case inside the error can be
    // compared. FAIL() returns from the test and does not throw, so the handler cannot hide it.
    try {
        f.take(stripeExport);
        FAIL() << "expected no business";
    } catch (const IngestError& error) {
        EXPECT_EQ(error.errorCase(), IngestError::Case::noEntity);
    }
    EXPECT_EQ(f.originals(), 0u);
}

TEST(PayoutIntake, the_same_statement_arriving_twice_side_by_side_is_recorded_once) {
    // Both arrivals passed the look-up before either was recorded: the second
    // finds the first under the writer and becomes one more arrival of it.
    PayoutIntakeBooks f;
    const auto first = created(f.take(stripeExport));
    // Another file name and another origin: the match rests on the content alone.
    const auto second = f.take(stripeExport, "payouts (1).csv", Kind::folder);
    ASSERT_TRUE(second.asDuplicate());
    EXPECT_EQ(second.asDuplicate()->documentID, first.documentID);
    EXPECT_EQ(*f.books.value<std::int64_t>("SELECT count(*) FROM document"), 1);
    // The second arrival adds a row of origin to the first document and no second file.
    EXPECT_EQ(*f.books.value<std::int64_t>("SELECT count(*) FROM document_origin"), 2);
    EXPECT_EQ(f.originals(), 1u);
}

TEST(PayoutIntake, the_search_row_keeps_the_first_two_million_characters) {
    PayoutIntakeBooks f;
    // The two-million-th character is an "e" with a combining accent: it is
    // kept whole, though it takes two code points.
    std::string csv(1'999'999, 'a');
    // One character to a reader, two code points, three bytes in UTF-8. The letters after it lie
    // past the limit and must be cut.
    csv += "e\u0301";
    csv += "zzz";
    csv += "\xFF"; // not UTF-8
    const auto outcome = created(f.take(csv, "big.csv"));
    const auto text = *f.books.read([&](Connection& connection) {
        return connection.fetchValue<std::string>(
            "SELECT text FROM document_fts WHERE rowid = (SELECT rowid FROM document WHERE id = "
            "?)",
            {outcome.documentID});
    });
    // Counted in bytes: 1,999,999 for the letters, one for the "e" and two for the accent.
    EXPECT_EQ(text.size(), 1'999'999u + 3u);
    EXPECT_TRUE(text.ends_with("ae\u0301"));
    // The limit applies to the search row only; the recorded size is that of the full file, the
    // invalid byte included.
    EXPECT_EQ(f.books.document(outcome.documentID).originalBytes,
              static_cast<std::int64_t>(csv.size()));

    // Here the invalid byte lies within the limit, so it reaches the search row, as the
    // replacement character, and the text around it stays.
    const auto small = created(f.take("a,b\n1,\xFF\n", "bad.csv"));
    const auto replaced = *f.books.read(
        [&](Connection& connection) { return DocumentIndex::text(connection, small.documentID); });
    EXPECT_EQ(replaced, "a,b\n1,\uFFFD\n");
}

// Decided by the end of the name, whatever its case, also for a path inside an archive. A bare
// "csv" has no extension and is refused.
TEST(PayoutIntake, only_csv_names_take_this_road) {
    EXPECT_TRUE(PayoutStatementIntake::takes("payouts.csv"));
    EXPECT_TRUE(PayoutStatementIntake::takes("PAYOUTS.CSV"));
    EXPECT_TRUE(PayoutStatementIntake::takes("export.zip/stripe/payouts.csv"));
    EXPECT_FALSE(PayoutStatementIntake::takes("payouts.csv.pdf"));
    EXPECT_FALSE(PayoutStatementIntake::takes("csv"));
}

} // namespace payout_statement_intake_test
} // namespace rz
