/*
 * Approves a receipt, takes the approval back, moves its date and approves it again, then looks at
 * what the ledger made of it. When the new date falls in another month, the first document stays
 * behind as a void with its old number and a new document takes the booking; within the same month
 * the document keeps its number. The shared helper prepares the first situation up to the second
 * approval, which the tests make themselves.
 */
#include "LedgerBooks.h"
#include "records/DocumentIndex.h"
#include "records/IssuedInvoiceRecord.h"

#include <gtest/gtest.h>

namespace rz {
namespace rebooking_test {

using ledger_books::Books;
using ledger_books::day;
using ledger_books::ledgerErrorOf;
using ledger_books::now;
using Status = DocumentRecord::Status;

// Lies after both October and November 2026, so the outcome does not depend on the day the tests
// run.
const LocalDate today = day("2026-12-10");

Approval approve(Books& books, const std::string& id) {
    return books.ledger().approve(id, DocumentRecord::ApprovedBy::user, std::nullopt, today, now());
}

// A receipt approved in October with what hangs off it, then sent back to
// review and re-dated into November.
std::string redatedAfterApproval(Books& books) {
    const auto id = books.receipt("2026-10-15", 4200);
    books.sql("UPDATE document SET language = 'fr', counterparty_name = 'Café Nord' WHERE id = ?",
              {id});
    books.sql("INSERT INTO field (id, document_id, name, value_minor, confidence, method, "
              "created_at) VALUES ('f1', ?1, 'total', 4200, 0.9, 'parser', "
              "'2026-10-15T00:00:00Z')",
              {id});
    books.sql("INSERT INTO line_item (id, document_id, position, description) VALUES "
              "('l1', ?1, 1, 'Coffee')",
              {id});
    auto invoice =
        IssuedInvoiceRecord::create("inv", books.entity, "F-1", IssuedInvoiceRecord::Status::sent);
    invoice.documentId = id;
    books.write([&](Connection& connection) {
        Record::insert(connection, invoice);
        // The word espresso goes only into the index row, so a later match shows where the indexed
        // text went.
        DocumentIndex::write(
            connection, id,
            {"Café Nord", "Café Nord", std::nullopt, std::nullopt, "espresso", std::nullopt});
    });
    // The first approval must take a number, because undoing it leaves the document tied to that
    // number and to October.
    EXPECT_EQ(approve(books, id).ledgerNo, "2026-10-001");
    books.ledger().undoApproval(id, now());
    books.sql("UPDATE document SET doc_date = '2026-11-05' WHERE id = ?", {id});
    return id;
}

TEST(Rebooking, a_redated_document_leaves_a_void_behind_and_is_booked_as_a_copy) {
    Books books;
    const auto id = redatedAfterApproval(books);
    // undoApproval leaves the period on the document, and this line relies on it by dereferencing
    // the optional.
    const auto october = *books.document(id).periodId;

    const auto approval = approve(books, id);
    EXPECT_NE(approval.documentId, id);
    EXPECT_EQ(approval.ledgerNo, "2026-11-001");
    EXPECT_EQ(books.period(approval.periodId).startDate, day("2026-11-01"));

    const auto left = books.document(id);
    EXPECT_EQ(left.status, Status::rejected);
    EXPECT_EQ(left.ledgerNo, "2026-10-001");
    EXPECT_EQ(left.periodId, october);
    EXPECT_TRUE(left.isVoid());

    const auto copy = books.document(approval.documentId);
    EXPECT_EQ(copy.status, Status::approved);
    EXPECT_EQ(copy.docDate, day("2026-11-05"));
    EXPECT_EQ(copy.totalMinor, 4200);
    EXPECT_EQ(copy.counterpartyName, "Café Nord");
    EXPECT_EQ(copy.createdAt, left.createdAt);
    EXPECT_EQ(books.value<std::string>("SELECT language FROM document WHERE id = ?",
                                       {approval.documentId}),
              "fr");
    // The helper put one row in each table, so no WHERE is needed: the rows must have moved to the
    // new document, not stayed with the void.
    for (const char* table : {"field", "line_item", "issued_invoice"}) {
        EXPECT_EQ(books.value<std::string>("SELECT document_id FROM " + std::string(table)),
                  approval.documentId)
            << table;
    }
    // Both documents are found: the void keeps its index row and the copy gets one with the same
    // text.
    EXPECT_EQ(books.value<std::string>("SELECT group_concat(document_id) FROM document_fts WHERE "
                                       "document_fts MATCH 'espresso' ORDER BY rowid"),
              id + "," + approval.documentId);

    const auto events = books.events();
    // The void is recorded before the new approval, so it is the last event but one.
    const auto& voided = events[events.size() - 2];
    EXPECT_EQ(voided.kind, EventRecord::Kind::rejected);
    EXPECT_EQ(voided.documentId, id);
    EXPECT_EQ(voided.summary, "Voided 2026-10-001: re-dated into November 2026; booked again as "
                              "a new document");
    EXPECT_EQ(events.back().documentId, approval.documentId);
    EXPECT_EQ(events.back().summary, "Approved as 2026-11-001 · Café Nord · €42.00");

    // October keeps its number as a void, so it closes without a gap.
    EXPECT_EQ(books.ledger().close(october, today, false, now()), (CloseResult{1, 1, 1}));
    EXPECT_EQ(books.period(october).lastSeq, 1);
}

TEST(Rebooking, the_void_waits_until_its_period_is_open) {
    Books books;
    const auto id = redatedAfterApproval(books);
    const auto october = *books.document(id).periodId;
    books.ledger().close(october, today, true, now());

    const auto error = ledgerErrorOf([&] { approve(books, id); });
    EXPECT_EQ(error, LedgerError::periodClosed("October 2026"));
    // The refused approval must leave nothing half done: the status, the single document and its
    // field row are as before.
    EXPECT_EQ(books.document(id).status, Status::needsReview);
    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM document"), 1);
    EXPECT_EQ(books.value<std::string>("SELECT document_id FROM field"), id);

    books.ledger().reopen(october, "Book the re-dated receipt", now());
    EXPECT_EQ(approve(books, id).ledgerNo, "2026-11-001");
}

TEST(Rebooking, a_document_approved_again_in_its_own_period_keeps_its_number) {
    Books books;
    const auto id = books.receipt("2026-10-15", 100);
    const auto first = approve(books, id);
    books.ledger().undoApproval(id, now());
    books.sql("UPDATE document SET doc_date = '2026-10-30' WHERE id = ?", {id});
    const auto again = approve(books, id);
    // 30 October lies in the same period, so the second approval returns the same document, number
    // and period as the first.
    EXPECT_EQ(again, first);
    // A second number would have raised this to 2.
    EXPECT_EQ(books.period(first.periodId).lastSeq, 1);
    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM document"), 1);
}

} // namespace rebooking_test
} // namespace rz
