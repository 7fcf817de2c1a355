#include "LedgerBooks.h"
#include "records/DatabaseError.h"

#include <gtest/gtest.h>

namespace rz {
namespace voids_and_undo_test {

using ledger_books::Books;
using ledger_books::day;
using ledger_books::ledgerErrorOf;
using ledger_books::now;
using Status = DocumentRecord::Status;

const LocalDate today = day("2026-11-20");

std::string approved(Books& books, std::string_view date = "2026-10-15") {
    const auto id = books.receipt(date, 1000);
    books.ledger().approve(id, DocumentRecord::ApprovedBy::user, std::nullopt, today, now());
    return id;
}

std::string lastSummary(Books& books) {
    return books.events().back().summary;
}

TEST(VoidsAndUndo, a_void_keeps_its_number_and_comes_back_with_it) {
    Books books;
    for (int i = 0; i < 3; ++i) {
        approved(books);
    }
    const auto fourth = approved(books);
    auto ledger = books.ledger();
    ledger.reject(fourth, "Duplicate", now(10));
    auto document = books.document(fourth);
    EXPECT_EQ(document.status, Status::rejected);
    EXPECT_EQ(document.ledgerNo, "2026-10-004");
    EXPECT_TRUE(document.isVoid());
    EXPECT_TRUE(document.approvedAt);
    EXPECT_EQ(document.updatedAt, now(10));
    EXPECT_EQ(books.events().back().kind, EventRecord::Kind::rejected);
    EXPECT_EQ(lastSummary(books), "Voided 2026-10-004: Duplicate");

    ledger.undoReject(fourth, now(20));
    EXPECT_EQ(books.document(fourth).status, Status::approved);
    EXPECT_EQ(books.events().back().kind, EventRecord::Kind::edited);
    EXPECT_EQ(lastSummary(books), "Void undone: 2026-10-004 is back in the ledger");
}

TEST(VoidsAndUndo, documents_out_of_the_ledger_are_rejected_and_brought_back_to_review) {
    Books books;
    auto ledger = books.ledger();
    const auto id = books.receipt("2026-10-15", 100);
    ledger.reject(id, "Not a receipt", now());
    ledger.reject(id, "Still not one", now(1));
    EXPECT_EQ(books.events().size(), 2u);
    EXPECT_EQ(lastSummary(books), "Rejected: Still not one");
    ledger.undoReject(id, now(2));
    EXPECT_EQ(books.document(id).status, Status::needsReview);
    EXPECT_EQ(lastSummary(books), "Rejection undone");
    // Nothing to undo: no change, no event.
    ledger.undoReject(id, now(3));
    EXPECT_EQ(books.events().size(), 3u);
    EXPECT_EQ(books.document(id).updatedAt, now(2));

    const auto error = ledgerErrorOf([&] { ledger.undoApproval(id, now()); });
    EXPECT_EQ(error, LedgerError::notApproved());
    EXPECT_EQ(error.description(), "This document isn't approved.");
    EXPECT_EQ(ledgerErrorOf([&] { ledger.reject("gone", "x", now()); }),
              LedgerError::documentNotFound());
}

TEST(VoidsAndUndo, approve_undo_reject_and_undo_again_ends_in_review_with_the_old_number) {
    Books books;
    auto ledger = books.ledger();
    const auto id = approved(books);
    ledger.undoApproval(id, now(1));
    auto document = books.document(id);
    EXPECT_EQ(document.status, Status::needsReview);
    EXPECT_FALSE(document.approvedAt);
    EXPECT_FALSE(document.approvedBy);
    EXPECT_EQ(document.ledgerNo, "2026-10-001");
    EXPECT_EQ(lastSummary(books), "Approval undone");

    ledger.reject(id, "Private", now(2));
    EXPECT_EQ(lastSummary(books), "Rejected: Private");
    ledger.undoReject(id, now(3));
    document = books.document(id);
    EXPECT_EQ(document.status, Status::needsReview);
    EXPECT_EQ(document.ledgerNo, "2026-10-001");
    EXPECT_EQ(lastSummary(books), "Rejection undone");
}

TEST(VoidsAndUndo, numbering_keeps_no_gap_through_reject_undo_and_approving_again) {
    Books books;
    auto ledger = books.ledger();
    const auto first = approved(books);
    const auto second = approved(books);
    const auto third = approved(books);
    ledger.reject(second, "Duplicate", now());
    ledger.undoApproval(third, now());
    const auto again =
        ledger.approve(third, DocumentRecord::ApprovedBy::user, std::nullopt, today, now());
    EXPECT_EQ(again.ledgerNo, "2026-10-003");
    const auto fourth = approved(books);
    EXPECT_EQ(books.document(fourth).ledgerNo, "2026-10-004");
    const auto period = books.period(*books.document(first).periodId);
    EXPECT_EQ(period.lastSeq, 4);
    EXPECT_EQ(period.supplementSeq, 0);

    const auto result = ledger.close(period.id, today, false, now());
    EXPECT_EQ(result, (CloseResult{4, 1, 4}));
    std::vector<std::string> listed;
    for (const auto& entry : ledger.entries(period.id)) {
        listed.push_back(*entry.ledgerNo);
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"2026-10-001", "2026-10-002", "2026-10-003",
                                                "2026-10-004"}));
}

TEST(VoidsAndUndo, the_database_refuses_a_changed_or_removed_number_even_through_raw_sql) {
    Books books;
    const auto id = approved(books);
    books.ledger().reject(id, "Duplicate", now());
    const std::string number = "QX-LEDGER-NUMBER: ledger numbers are never changed or reused.";
    const std::string deletion = "QX-LEDGER-DELETE: this document has a ledger number. Mark it "
                                 "void instead; the number stays so the sequence has no gaps.";
    const struct {
        std::string statement;
        std::string refusal;
    } cases[] = {
        {"UPDATE document SET ledger_no = '2026-10-002' WHERE id = ?", number},
        {"UPDATE document SET ledger_no = NULL WHERE id = ?", number},
        {"UPDATE document SET ledger_no = ledger_no || '' WHERE id = ?", ""},
        {"DELETE FROM document WHERE id = ?", deletion},
        {"UPDATE document SET ledger_no = '2026-10-001' WHERE id = ?", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        std::string refusal;
        try {
            books.sql(c.statement, {id});
        } catch (const DatabaseError& error) {
            refusal = error.message();
        }
        EXPECT_EQ(refusal, c.refusal);
        EXPECT_EQ(books.document(id).ledgerNo, "2026-10-001");
    }
}

TEST(VoidsAndUndo, documents_in_a_closed_period_stay_as_they_are) {
    Books books;
    auto ledger = books.ledger();
    const auto kept = approved(books);
    const auto periodId = *books.document(kept).periodId;
    const auto inReview = books.receipt("2026-10-20", 100);
    ledger.close(periodId, today, true, now());

    const auto closed = LedgerError::periodClosed("October 2026");
    EXPECT_EQ(ledgerErrorOf([&] { ledger.reject(kept, "Late", now()); }), closed);
    EXPECT_EQ(ledgerErrorOf([&] { ledger.undoApproval(kept, now()); }), closed);
    EXPECT_EQ(closed.description(),
              "October 2026 is closed. Reopen it in Ledger to change this, or change the "
              "document date.");
    EXPECT_EQ(books.document(kept).status, Status::approved);
    // A document in review has no place in the closed ledger yet.
    ledger.reject(inReview, "Not ours", now());
    EXPECT_EQ(books.document(inReview).status, Status::rejected);

    ledger.reopen(periodId, "Missing receipt", now());
    ledger.reject(kept, "Late", now());
    ledger.close(periodId, today, true, now());
    EXPECT_EQ(ledgerErrorOf([&] { ledger.undoReject(kept, now()); }), closed);
    EXPECT_EQ(books.document(kept).status, Status::rejected);
}

TEST(VoidsAndUndo, the_guard_passes_documents_outside_any_closed_period) {
    Books books;
    const auto id = approved(books);
    auto document = books.document(id);
    books.write([&](Connection& connection) {
        Ledger::requireOpen(document, connection);
        auto frozen = document;
        frozen.frozen = true;
        EXPECT_THROW(Ledger::requireOpen(frozen, connection), LedgerError);
        frozen.periodId.reset();
        Ledger::requireOpen(frozen, connection);
        frozen.periodId = "no such period";
        Ledger::requireOpen(frozen, connection);
    });
}

} // namespace voids_and_undo_test
} // namespace rz
