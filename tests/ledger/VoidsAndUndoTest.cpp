/*
 * Runs documents through approval, rejection, voiding and undo, then reads back the stored
 * document and the newest event to check status, ledger number, review reasons and summary text.
 * Each test builds its own Books, whose ledger() performs the steps while document(), events() and
 * period() show what was stored. Approval comes first wherever a number is wanted, because
 * approving gives it. The number then outlives every later step, whereas the status depends on
 * what was undone. Later tests cover reopening the store, raw SQL and closed periods.
 */
#include "LedgerBooks.h"
#include "records/DatabaseError.h"
#include "store/StoreTestValues.h"
#include "store/TestingKeyring.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace rz {
namespace voids_and_undo_test {

using ledger_books::Books;
using ledger_books::day;
using ledger_books::ledgerErrorOf;
using ledger_books::now;
using Status = DocumentRecord::Status;

// A fixed current date for approve and close, so results don't depend on the clock. It falls after
// October 2026, the month of the documents below.
const LocalDate today = day("2026-11-20");

// Adds a receipt of 1000 and approves it at once. In a fresh Books the first call with the default
// date takes 2026-10-001, the second 2026-10-002, and the tests below count on that. The id is
// returned rather than the document, so callers read the current state again after each step.
std::string approved(Books& books, std::string_view date = "2026-10-15") {
    const auto id = books.receipt(date, 1000);
    books.ledger().approve(id, DocumentRecord::ApprovedBy::user, std::nullopt, today, now());
    return id;
}

// Needs at least one event, since back() on an empty list is undefined. It relies on events()
// listing the newest last.
std::string lastSummary(Books& books) {
    return books.events().back().summary;
}

TEST(VoidsAndUndo, a_void_keeps_its_number_and_comes_back_with_it) {
    Books books;
    // Takes 001 to 003, so the document under test gets 004 and can't pass by merely holding the
    // first number of the month.
    for (int i = 0; i < 3; ++i) {
        approved(books);
    }
    const auto fourth = approved(books);
    auto ledger = books.ledger();
    ledger.reject(fourth, "Duplicate", now(10));
    auto document = books.document(fourth);
    EXPECT_EQ(document.status, Status::rejected);
    EXPECT_EQ(document.ledgerNo, "2026-10-004");
    // A void is a rejected document that still has its number and approval time. Undoing an
    // approval is different: it keeps the number but clears the time.
    EXPECT_TRUE(document.isVoid());
    EXPECT_TRUE(document.approvedAt);
    EXPECT_EQ(document.updatedAt, now(10));
    // A void is logged under the rejected kind. The summary is what names the number and says
    // "Voided".
    EXPECT_EQ(books.events().back().kind, EventRecord::Kind::rejected);
    EXPECT_EQ(lastSummary(books), "Voided 2026-10-004: Duplicate");

    ledger.undoReject(fourth, now(20));
    // The status returns to approved, not to review, because the approval itself was never undone.
    EXPECT_EQ(books.document(fourth).status, Status::approved);
    EXPECT_EQ(books.events().back().kind, EventRecord::Kind::edited);
    EXPECT_EQ(lastSummary(books), "Void undone: 2026-10-004 is back in the ledger");
}

TEST(VoidsAndUndo, documents_out_of_the_ledger_are_rejected_and_brought_back_to_review) {
    Books books;
    auto ledger = books.ledger();
    const auto id = books.receipt("2026-10-15", 100);
    ledger.reject(id, "Not a receipt", now());
    // Rejecting twice is allowed: the second call logs its own event with the new reason. The
    // count of two also shows that adding the receipt logs nothing.
    ledger.reject(id, "Still not one", now(1));
    EXPECT_EQ(books.events().size(), 2u);
    EXPECT_EQ(lastSummary(books), "Rejected: Still not one");
    // One undo is enough after two rejections, and a document that was never approved goes back to
    // review.
    ledger.undoReject(id, now(2));
    EXPECT_EQ(books.document(id).status, Status::needsReview);
    EXPECT_EQ(lastSummary(books), "Rejection undone");
    // Nothing to undo: no change, no event.
    ledger.undoReject(id, now(3));
    // Two rejections and one undo make three events, and the update time is still that of the
    // first undo.
    EXPECT_EQ(books.events().size(), 3u);
    EXPECT_EQ(books.document(id).updatedAt, now(2));

    // Unlike undoReject, which quietly does nothing when there is nothing to undo, undoApproval
    // throws for a document in review.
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
    // The number stays with the document even while it is back in review, so no other document can
    // take it.
    EXPECT_EQ(document.ledgerNo, "2026-10-001");
    EXPECT_EQ(lastSummary(books), "Approval undone");

    ledger.reject(id, "Private", now(2));
    // Holding a number doesn't make this a void. With the approval undone the summary says
    // "Rejected" and leaves the number out.
    EXPECT_EQ(lastSummary(books), "Rejected: Private");
    ledger.undoReject(id, now(3));
    document = books.document(id);
    // Here the undo leads to review although the document has a number, because the approval was
    // withdrawn before the rejection. Compare the first test, where it leads to approved.
    EXPECT_EQ(document.status, Status::needsReview);
    EXPECT_EQ(document.ledgerNo, "2026-10-001");
    EXPECT_EQ(lastSummary(books), "Rejection undone");
}

// The tests compare reasons as text, so the key order and spacing here have to survive storing,
// clearing and giving back unchanged.
constexpr std::string_view lowConfidence =
    R"([{"code":"OCR_LOW_CONFIDENCE","field":"total","text":"The total was hard to read."},)"
    R"({"code":"RULE_FLAGGED","text":"Flagged by a rule: fuel"}])";
constexpr std::string_view late =
    R"([{"code":"LATE_DOCUMENT","text":"Dated in a closed period; booked in the current one."}])";

// Writes the review reasons straight into a new document, so a test can choose exactly what an
// approval will find there.
std::string withReasons(Books& books, std::string_view date, std::string_view reasons) {
    return books.add([&](DocumentRecord& document) {
        document.docDate = day(date);
        document.currency = Currency::eur();
        document.totalMinor = 1000;
        document.reviewReasonsJson = std::string(reasons);
    });
}

TEST(VoidsAndUndo, an_undone_approval_gives_back_the_review_reasons_it_cleared) {
    // Joins two JSON arrays as text: the first loses its closing bracket, the second its opening
    // one, and a comma goes between. [a,b] and [c] become [a,b,c], which fixes the order expected
    // after an undo.
    const auto both = std::string(lowConfidence.substr(0, lowConfidence.size() - 1)) + "," +
                      std::string(late.substr(1));
    const struct {
        std::string name;
        std::string_view before;
        bool lateBooking;
        std::string afterApproval;
        std::string afterUndo;
    } cases[] = {
        {"reasons cleared come back", lowConfidence, false, "[]", std::string(lowConfidence)},
        {"nothing to give back", "[]", false, "[]", "[]"},
        {"a late booking's reason stays after them", lowConfidence, true, std::string(late), both},
        {"a late booking without earlier reasons", "[]", true, std::string(late),
         std::string(late)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Books books;
        if (c.lateBooking) {
            books.setting("late_documents", "\"current_period\"");
            // With October closed, a document dated 15 October is late. Approving it then writes
            // the late reason in place of those it clears.
            const auto october = PeriodRecord::create(
                "october", books.entity, PeriodRecord::Kind::month, day("2026-10-01"),
                day("2026-10-31"), PeriodRecord::Status::closed, 0, 0);
            books.write([&](Connection& connection) { Record::insert(connection, october); });
        }
        const auto id = withReasons(books, "2026-10-15", c.before);
        auto ledger = books.ledger();
        ledger.approve(id, DocumentRecord::ApprovedBy::user, std::nullopt, today, now(5));
        EXPECT_EQ(books.document(id).reviewReasonsJson, c.afterApproval);
        // The undo puts the cleared reasons in front of whatever the approval left. The late
        // reason therefore stays and comes last, or stands alone if nothing was cleared.
        ledger.undoApproval(id, now(6));
        const auto document = books.document(id);
        EXPECT_EQ(document.status, Status::needsReview);
        EXPECT_EQ(document.reviewReasonsJson, c.afterUndo);
        EXPECT_EQ(lastSummary(books), "Approval undone");
    }
}

TEST(VoidsAndUndo, only_the_approval_undone_gives_its_reasons_back) {
    Books books;
    auto ledger = books.ledger();
    const auto id = withReasons(books, "2026-10-15", lowConfidence);
    // Takes the moment as an argument, so each approval below can be told apart by its time.
    const auto approve = [&](std::int64_t at) {
        return ledger.approve(id, DocumentRecord::ApprovedBy::user, std::nullopt, today, now(at));
    };
    approve(1);
    // The approval's event carries the cleared reasons word for word, nested as a JSON array.
    EXPECT_EQ(books.events().back().detailsJson,
              R"({"cleared_reasons":)" + std::string(lowConfidence) + "}");
    ledger.undoApproval(id, now(2));
    // The reviewer sees to the reasons, then approves and undoes again:
    // what the first approval cleared stays cleared.
    books.sql("UPDATE document SET review_reasons_json = '[]' WHERE id = ?", {id});
    approve(3);
    // An approval that clears nothing stores no details at all, rather than an empty list.
    EXPECT_EQ(books.events().back().detailsJson, std::nullopt);
    // A note written beside an approval at the same moment carries no details.
    books.write([&](Connection& connection) {
        // This event shares the document, kind and moment of the second approval. An undo that
        // searched back for the last approval with details would reach the first one and wrongly
        // revive its reasons.
        Record::insert(connection,
                       EventRecord{"note", books.entity, id, now(3), EventRecord::Kind::approved,
                                   "Approved by Léa, accountant", std::nullopt});
    });
    ledger.undoApproval(id, now(4));
    EXPECT_EQ(books.document(id).reviewReasonsJson, "[]");

    // Round and round: each undo gives back what its approval cleared.
    books.sql("UPDATE document SET review_reasons_json = ? WHERE id = ?", {std::string(late), id});
    // Two rounds must end with a single copy of the reason. Collecting from every earlier approval
    // would pile up repeats.
    approve(5);
    ledger.undoApproval(id, now(6));
    approve(7);
    ledger.undoApproval(id, now(8));
    EXPECT_EQ(books.document(id).reviewReasonsJson, late);
}

TEST(VoidsAndUndo, the_reasons_come_back_after_the_store_was_closed_and_opened_again) {
    testing::TemporaryFolder folder;
    // Opens the same folder on each call, so the second store finds what the first one wrote.
    const auto open = [&] {
        return Store::open(folder.path(), testing::testingKeyring(), store_test::computer(),
                           store_test::now());
    };
    std::string id;
    {
        // The inner block ends this Books before the folder is opened again. The id is declared
        // outside because it is needed afterwards.
        Books books(Currency::eur(), 1, open());
        id = withReasons(books, "2026-10-15", lowConfidence);
        books.ledger().approve(id, DocumentRecord::ApprovedBy::user, std::nullopt, today, now(1));
        // Makes sure the reasons were really cleared. Otherwise the last check would pass even if
        // the undo gave nothing back.
        ASSERT_EQ(books.document(id).reviewReasonsJson, "[]");
    }
    const auto store = open();
    // A new Ledger on the reopened store has nothing in memory from the approval, so the reasons
    // can only come from stored data.
    Ledger(*store).undoApproval(id, now(2));
    const auto document = store->writer().read(
        [&](Connection& connection) { return Record::fetchOne<DocumentRecord>(connection, {id}); });
    ASSERT_TRUE(document);
    EXPECT_EQ(document->reviewReasonsJson, lowConfidence);
}

TEST(VoidsAndUndo, numbering_keeps_no_gap_through_reject_undo_and_approving_again) {
    Books books;
    auto ledger = books.ledger();
    const auto first = approved(books);
    const auto second = approved(books);
    const auto third = approved(books);
    ledger.reject(second, "Duplicate", now());
    // The third document gives up its approval but not its number, so approving it again yields
    // 003 and not 004.
    ledger.undoApproval(third, now());
    const auto again =
        ledger.approve(third, DocumentRecord::ApprovedBy::user, std::nullopt, today, now());
    EXPECT_EQ(again.ledgerNo, "2026-10-003");
    const auto fourth = approved(books);
    EXPECT_EQ(books.document(fourth).ledgerNo, "2026-10-004");
    const auto period = books.period(*books.document(first).periodId);
    // Approve ran five times, but only four documents took a number, so the counter stands at 4.
    EXPECT_EQ(period.lastSeq, 4);
    EXPECT_EQ(period.supplementSeq, 0);

    const auto result = ledger.close(period.id, today, false, now());
    EXPECT_EQ(result, (CloseResult{4, 1, 4}));
    std::vector<std::string> listed;
    // The voided second document is listed with the others. That is how the sequence shows no gap.
    for (const auto& entry : ledger.entries(period.id)) {
        listed.push_back(*entry.ledgerNo);
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"2026-10-001", "2026-10-002", "2026-10-003",
                                                "2026-10-004"}));
}

TEST(VoidsAndUndo, the_database_refuses_a_changed_or_removed_number_even_through_raw_sql) {
    Books books;
    const auto id = approved(books);
    // Voids the document first, to show that its number is protected outside the ledger as well.
    books.ledger().reject(id, "Duplicate", now());
    const std::string number = "QX-LEDGER-NUMBER: ledger numbers are never changed or reused.";
    const std::string deletion = "QX-LEDGER-DELETE: this document has a ledger number. Mark it "
                                 "void instead; the number stays so the sequence has no gaps.";
    // An empty refusal means the statement must succeed. Writing the same number again is allowed,
    // also when it is computed with ledger_no || '', so the value counts and not the mere mention
    // of the column.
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
        // Stays empty when nothing is thrown, which is what the permitted statements expect.
        std::string refusal;
        try {
            books.sql(c.statement, {id});
        } catch (const DatabaseError& error) {
            refusal = error.message();
        }
        EXPECT_EQ(refusal, c.refusal);
        // The cases share one document, so each must leave the number as it was for the next.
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
    // A void is as fixed as an approval once its period is closed: it was made while October was
    // open, and can't be undone after the second close.
    EXPECT_EQ(ledgerErrorOf([&] { ledger.undoReject(kept, now()); }), closed);
    EXPECT_EQ(books.document(kept).status, Status::rejected);
}

TEST(VoidsAndUndo, the_guard_passes_documents_outside_any_closed_period) {
    Books books;
    const auto id = approved(books);
    auto document = books.document(id);
    books.write([&](Connection& connection) {
        // For the calls that should pass, returning without an exception is the whole check.
        Ledger::requireOpen(document, connection);
        // Only this copy is marked frozen; nothing is saved. Its October period was never closed,
        // so the flag is enough for a refusal as long as the period exists.
        auto frozen = document;
        frozen.frozen = true;
        EXPECT_THROW(Ledger::requireOpen(frozen, connection), LedgerError);
        // Without a period, or below with an id that matches none, there is nothing to reopen, and
        // even a frozen document passes.
        frozen.periodId.reset();
        Ledger::requireOpen(frozen, connection);
        frozen.periodId = "no such period";
        Ledger::requireOpen(frozen, connection);
    });
}

} // namespace voids_and_undo_test
} // namespace rz
