/*
 * Checks what Snapshot::take gathers from the books for one month, for a month's supplement or for
 * a span of months. Tests fill a fresh set of books through records or plain SQL, take a snapshot
 * by scope and compare its contents. The scope decides which documents count: a month leaves out
 * numbers with an S, a supplement takes just those not yet frozen, and a span takes both kinds.
 * Documents come in ledger sequence, not in order of insertion. An unknown period or business is
 * an error, while a known business without periods in the span gives an empty snapshot.
 */
#include "export/Snapshot.h"
#include "ledger/LedgerBooks.h"
#include "ledger/LedgerError.h"
#include "records/FieldRecord.h"

#include <gtest/gtest.h>

namespace rz {
namespace snapshot_take_test {

using ledger_books::Books;
using ledger_books::day;
using Status = DocumentRecord::Status;

struct Fixture {
    Books books;
    std::string october = "oct";

    // Three open months with fixed ids exist before a test starts, so tests can name a period by
    // oct, nov or dec.
    Fixture() {
        for (const auto& [id, start, end] :
             std::vector<std::tuple<std::string, const char*, const char*>>{
                 {"oct", "2026-10-01", "2026-10-31"},
                 {"nov", "2026-11-01", "2026-11-30"},
                 {"dec", "2026-12-01", "2026-12-31"}}) {
            const auto period =
                PeriodRecord::create(id, books.entity, PeriodRecord::Kind::month, day(start),
                                     day(end), PeriodRecord::Status::open, 0, 0);
            books.write([&](Connection& c) { Record::insert(c, period); });
        }
    }

    // Period and date are set independently: a document can sit in oct and carry a November date,
    // which the test of the in-review count relies on.
    std::string booked(const std::string& period, std::optional<std::string> ledgerNo,
                       Status status, const char* date = "2026-10-10") {
        return books.add([&](DocumentRecord& d) {
            d.status = status;
            d.periodId = period;
            d.ledgerNo = ledgerNo;
            d.docDate = day(date);
        });
    }

    void approvalEvent(const std::string& document, const char* at,
                       std::optional<std::string> details) {
        // The id joins document and time, so two events of one document need different times.
        books.sql("INSERT INTO event (id, entity_id, document_id, at, kind, summary, details_json) "
                  "VALUES (?, ?, ?, ?, 'approved', 'Approved', ?)",
                  {document + at, books.entity, document, at, details});
    }

    Snapshot take(const BundleScope& scope, bool light = false) {
        return books.read([&](Connection& c) { return Snapshot::take(scope, c, light); });
    }
};

std::vector<std::string> ledgerNumbers(const Snapshot& s) {
    std::vector<std::string> numbers;
    for (const auto& d : s.docs) {
        numbers.push_back(d.ledgerNo.value_or(""));
    }
    return numbers;
}

TEST(SnapshotTake, period_in_ledger_order_with_voids_and_documents_in_review) {
    Fixture f;
    const auto fourth = f.booked("oct", "2026-10-0004", Status::approved);
    const auto first = f.booked("oct", "2026-10-0001", Status::approved);
    f.booked("oct", "2026-10-0003", Status::rejected); // voided: keeps its number
    f.booked("oct", "2026-10-0002", Status::approved);
    f.booked("oct", std::nullopt, Status::rejected);
    f.booked("oct", "2026-10-S1", Status::approved); // a late document
    f.booked("nov", "2026-11-0001", Status::approved);
    f.booked("oct", std::nullopt, Status::needsReview, "2026-10-20");
    // Both documents in review sit in oct and differ only in their dates. The expected count of 1
    // shows that the one dated 2 November falls outside October.
    f.booked("oct", std::nullopt, Status::needsReview, "2026-11-02");
    f.approvalEvent(first, "2026-10-11T10:00:00Z", "{\"absorbed_minor\": 1}");
    f.approvalEvent(first, "2026-10-12T10:00:00Z", std::nullopt);
    // The absorbed amount comes from the latest approval: the later event of the first document
    // has no details, so the earlier 1 is ignored and the result is 0. Text that is not JSON also
    // gives 0 instead of an error. The approved document 2026-10-0002 has no event and therefore
    // no entry at all.
    f.approvalEvent(fourth, "2026-10-11T10:00:00Z", "not json");
    // The invoices i1 and i2 are dated on the first and last day of October, so both ends of the
    // period are included; i3 is one day late and i4 has no date. An odd currency or a missing
    // total does not keep an invoice out.
    f.books.sql("INSERT INTO issued_invoice (id, entity_id, number, issue_date, currency, "
                "total_minor, status) VALUES ('i2', ?, 'F-2', '2026-10-31', 'EUR', 500, 'sent'), "
                "('i1', ?, 'F-1', '2026-10-01', 'XXQ', NULL, 'paid'), "
                "('i3', ?, 'F-3', '2026-11-01', 'EUR', 1, 'sent'), "
                "('i4', ?, 'F-0', NULL, 'EUR', 1, 'draft')",
                {f.books.entity, f.books.entity, f.books.entity, f.books.entity});

    const Snapshot s = f.take(BundleScope::ofPeriod("oct"));
    EXPECT_EQ(ledgerNumbers(s), (std::vector<std::string>{"2026-10-0001", "2026-10-0002",
                                                          "2026-10-0003", "2026-10-0004"}));
    EXPECT_EQ(s.excludedInReview, 1);
    EXPECT_FALSE(s.supplementNo.has_value());
    EXPECT_EQ(s.absorbed, (std::map<std::string, std::int64_t>{{first, 0}, {fourth, 0}}));
    ASSERT_EQ(s.issued.size(), 2u);
    EXPECT_EQ(s.issued[0].get<std::string>("number"), "F-1");
    EXPECT_EQ(s.issued[1].get<std::string>("number"), "F-2");
    EXPECT_EQ(s.fileLabel(), "2026-10");

    // The light form: the same documents and counts, nothing related.
    const Snapshot light = f.take(BundleScope::ofPeriod("oct"), true);
    EXPECT_EQ(ledgerNumbers(light), ledgerNumbers(s));
    EXPECT_EQ(light.excludedInReview, 1);
    EXPECT_TRUE(light.absorbed.empty());
    EXPECT_TRUE(light.issued.empty());
}

TEST(SnapshotTake, supplements_and_spans) {
    Fixture f;
    f.booked("oct", "2026-10-0001", Status::approved);
    f.booked("oct", "2026-10-S2", Status::approved);
    f.booked("oct", "2026-10-S1", Status::approved);
    const auto frozen = f.booked("oct", "2026-10-S3", Status::approved);
    // Freezing takes the document out of the supplement below, but the span still lists it.
    f.books.sql("UPDATE document SET frozen = 1 WHERE id = ?", {frozen});
    f.booked("nov", "2026-11-0002", Status::approved, "2026-11-05");
    f.booked("nov", "2026-11-0001", Status::approved, "2026-11-04");

    Snapshot s = f.take(BundleScope::ofSupplement("oct"));
    EXPECT_EQ(ledgerNumbers(s), (std::vector<std::string>{"2026-10-S1", "2026-10-S2"}));
    EXPECT_EQ(s.supplementNo, 1);
    EXPECT_EQ(s.fileLabel(), "2026-10-S1");
    f.books.sql("INSERT INTO bundle (id, entity_id, period_id, supplement_no, created_at, path, "
                "sha256, doc_count) VALUES ('b', ?, 'oct', 2, '2026-11-01T00:00:00Z', 'p', 's', 1)",
                {f.books.entity});
    // The next number is one above the highest stored, not the count of bundles plus one: a single
    // bundle numbered 2 gives 3.
    EXPECT_EQ(f.take(BundleScope::ofSupplement("oct")).supplementNo, 3);

    const BundleSpan quarter{f.books.entity, BundleSpan::Kind::quarter, day("2026-10-01"),
                             day("2026-12-31"), 1};
    s = f.take(BundleScope::ofSpan(quarter));
    // A span has no period row of its own, so its period gets an id built from the kind and the
    // two dates.
    EXPECT_EQ(s.period.id, "span:quarter:2026-10-01:2026-12-31");
    ASSERT_EQ(s.periods.size(), 3u);
    EXPECT_EQ(s.periods[0].id, "oct");
    // By sequence only: the first of each month before the second ones, then supplements.
    // Equal sequences of different months keep the database's order.
    auto numbers = ledgerNumbers(s);
    ASSERT_EQ(numbers.size(), 6u);
    // October and November both have a document with sequence 1, and nothing settles which comes
    // first, so only that pair is sorted before comparing. From the third on, the order is checked
    // as returned.
    std::sort(numbers.begin(), numbers.begin() + 2);
    EXPECT_EQ(numbers, (std::vector<std::string>{"2026-10-0001", "2026-11-0001", "2026-11-0002",
                                                 "2026-10-S1", "2026-10-S2", "2026-10-S3"}));
    EXPECT_FALSE(s.supplementNo.has_value());
    EXPECT_TRUE(s.groupsByPeriod());

    const BundleSpan empty{f.books.entity, BundleSpan::Kind::custom, day("2027-01-01"),
                           day("2027-03-31"), 1};
    s = f.take(BundleScope::ofSpan(empty));
    EXPECT_TRUE(s.periods.empty());
    EXPECT_TRUE(s.docs.empty());
}

TEST(SnapshotTake, missing_period_or_business) {
    Fixture f;
    // Both scopes fail with the same case, documentNotFound, although it is a period or a business
    // that is missing, so the case alone does not tell a caller which.
    for (const auto& scope :
         {BundleScope::ofPeriod("nope"),
          BundleScope::ofSpan(BundleSpan{"nobody", BundleSpan::Kind::year, day("2026-01-01"),
                                         day("2026-12-31"), 1})}) {
        try {
            f.take(scope);
            ADD_FAILURE();
        } catch (const LedgerError& e) {
            EXPECT_EQ(e.errorCase(), LedgerError::Case::documentNotFound);
        }
    }
}

TEST(SnapshotTake, other_originals_and_invoice_parts) {
    Fixture f;
    // The hash is derived from the path, so an expected hash shows which document it came from.
    // The creation time decides the numbering of payments further down.
    const auto shaped = [&](const std::string& ledgerNo, const char* path, std::int64_t created) {
        return f.books.add([&](DocumentRecord& d) {
            d.status = Status::approved;
            d.periodId = "oct";
            d.ledgerNo = ledgerNo;
            d.originalPath = path;
            d.originalSha256 = std::string("sha-") + path;
            d.createdAt = ledger_books::now(created);
        });
    };
    const auto a = shaped("2026-10-0001", "originals/2026/a.pdf", 10);
    const auto b = shaped("2026-10-0002", "originals/2026/b.jpg", 5);
    const auto c = shaped("2026-10-0003", "originals/2026/c.pdf", 1);
    const auto origin = [&](const std::string& document, const char* kind, const char* path,
                            const char* at) {
        f.books.sql("INSERT INTO document_origin (document_id, origin_kind, received_at, sha256, "
                    "original_path) VALUES (?, ?, ?, 'x', ?)",
                    {document, kind, at, path});
    };
    origin(a, "attachment", "originals/2026/a.pdf", "2026-10-01T00:00:00Z"); // its own original
    origin(a, "folder", "originals/2026/b.jpg", "2026-10-03T00:00:00Z");
    origin(a, "manual", "originals/2026/loose.pdf", "2026-10-02T00:00:00Z");
    origin(a, "folder", "originals/2026/b.jpg", "2026-10-04T00:00:00Z"); // the same copy again
    f.books.sql("INSERT INTO issued_invoice (id, entity_id, number, currency, total_minor, status) "
                "VALUES ('i', ?, 'A-7', 'EUR', 150000, 'sent'), ('j', ?, 'B-1', NULL, 10, 'sent')",
                {f.books.entity, f.books.entity});
    f.books.sql("INSERT INTO invoice_part (document_id, issued_invoice_id, amount_minor) VALUES "
                "(?, 'i', 50000), (?, 'i', 100000), (?, 'j', 10)",
                {a, c, b});

    const Snapshot s = f.take(BundleScope::ofPeriod("oct"));
    using O = DocumentRecord::OriginKind;
    ASSERT_EQ(s.otherOriginals.size(), 1u);
    // Of the four origins of a, two remain: the one with its own path drops out, and the two for
    // b.jpg collapse into one. The list runs by time received, so loose.pdf of 2 October comes
    // before b.jpg of 3 October.
    const auto& others = s.otherOriginals.at(a);
    ASSERT_EQ(others.size(), 2u);
    EXPECT_EQ(others[0].kind, O::manual);
    EXPECT_EQ(others[0].path, "originals/2026/loose.pdf");
    // The hash is taken from the document whose original has the same path, not from the origin
    // row, which says x throughout. No document has loose.pdf, so its hash is missing.
    EXPECT_FALSE(others[0].sha256.has_value());
    EXPECT_EQ(others[1].kind, O::folder);
    EXPECT_EQ(others[1].sha256, "sha-originals/2026/b.jpg");

    ASSERT_EQ(s.parts.size(), 2u); // the invoice without a currency gives none
    // Both c and a pay part of the invoice i. The index follows creation time, 1 for c and 10 for
    // a, so c is payment 1 although a has the lower ledger number.
    EXPECT_EQ(s.parts.at(c).index, 1);
    EXPECT_EQ(s.parts.at(a).index, 2);
    EXPECT_EQ(s.parts.at(a).invoiceNumber, "A-7");
    EXPECT_EQ(s.parts.at(a).amount, (Money{50000, Currency::eur()}));
    EXPECT_EQ(s.parts.at(a).invoiceTotal, (Money{150000, Currency::eur()}));
    // The first document is a, numbered 2026-10-0001. Amounts are stored in minor units, so 50000
    // prints as 500.00. The origin kinds manual and folder become added by hand and received as
    // scan.
    EXPECT_EQ(s.row(s.docs[0], "", ExportLanguage::en).values.at(LedgerColumn::notes),
              "payment 2 of invoice A-7: 500.00 of 1,500.00 EUR \u00B7 also added by hand; also "
              "received as scan");
}

// Each document's VAT rate is its newest field that nothing supersedes, even
// one without a value; fields of other names and of documents outside the
// period count for nothing.
TEST(SnapshotTake, vat_rates_from_each_documents_newest_current_field) {
    Fixture f;
    const auto a = f.booked("oct", "2026-10-0001", Status::approved);
    const auto b = f.booked("oct", "2026-10-0002", Status::approved);
    const auto c = f.booked("oct", "2026-10-0003", Status::approved);
    const auto d = f.booked("oct", "2026-10-0004", Status::approved);
    const auto e = f.booked("oct", "2026-10-0005", Status::approved);
    const auto elsewhere = f.booked("nov", "2026-11-0001", Status::approved);
    int fields = 0;
    const auto field = [&](const std::string& document, const char* name,
                           std::optional<std::string> value, std::int64_t created,
                           std::optional<std::string> supersededBy = std::nullopt) {
        auto row = FieldRecord::create("f" + std::to_string(++fields), document, name, value,
                                       std::nullopt, 0.9, FieldRecord::Method::parser, 1,
                                       std::nullopt, ledger_books::now(created));
        row.supersededBy = supersededBy;
        f.books.write([&](Connection& connection) { Record::insert(connection, row); });
        return row.id;
    };
    // The rows go in with times 1, 3 and 2, so the newest is neither the first nor the last
    // inserted; 20 wins by its time.
    field(a, "vat_rate", "5.5", 1);
    field(a, "vat_rate", "20", 3);
    field(a, "vat_rate", "10", 2);
    // The older field supersedes the newer one here, so 10 is used although 20 has the later time.
    const auto kept = field(b, "vat_rate", "10", 1);
    field(b, "vat_rate", "20", 2, kept); // the newest, but superseded
    field(c, "vat_rate", "20", 1);
    // The newest field has no value. It hides the earlier 20, so c gets no entry instead of an
    // outdated rate.
    field(c, "vat_rate", std::nullopt, 2);
    field(d, "vat", "20", 1);
    field(elsewhere, "vat_rate", "20", 1);
    (void)e;

    const Snapshot s = f.take(BundleScope::ofPeriod("oct"));
    EXPECT_EQ(s.vatRates, (std::map<std::string, std::string>{{a, "20"}, {b, "10"}}));
}

} // namespace snapshot_take_test
} // namespace rz
