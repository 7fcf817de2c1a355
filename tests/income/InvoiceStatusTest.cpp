/*
 * Tests how an issued invoice changes status: marked sent, voided, and moved in and out of overdue
 * as days pass. Invoices mostly come from issued(), which makes a document, marks it issued and
 * then sets the status a test wants to start from. The tests then call Income and read invoice,
 * document and events again, since the records they hold are copies. Counting events before and
 * after shows whether a call left a trace.
 */
#include "income/IncomeBooks.h"

#include <gtest/gtest.h>

namespace rz {
namespace invoice_status_test {

using income_books::Books;
using income_books::day;
using income_books::failureOf;
using income_books::matchPayout;
using income_books::now;
using income_books::summaries;
using Status = IssuedInvoiceRecord::Status;

// The day on which these tests take place. In RefreshOverdue, an invoice due on 2026-11-01 is late
// and one due on this day is not yet.
const LocalDate today = day("2026-11-02");

// An invoice of the business with its own document in review.
IssuedInvoiceRecord issued(Books& books, const std::string& number, Status status,
                           std::optional<LocalDate> due = std::nullopt) {
    const auto id = books.add([&](DocumentRecord& d) {
        d.docNumber = number;
        d.docDate = day("2026-10-01");
    });
    // Goes through markIssued so that the invoice is tied to a real document and takes its number
    // from docNumber, the number that later shows in summaries and failures.
    auto invoice = Income(books.store()).markIssued(id, today, now());
    // Status and due day are set straight on the row, so a test can start from a state without the
    // steps that lead there, such as paid without a payout. Leaving out `due` clears the due day.
    invoice.status = status;
    invoice.dueDate = due;
    books.write([&](Connection& connection) { Record::update(connection, invoice); });
    return invoice;
}

TEST(MarkSent, a_draft_becomes_sent_on_the_day_and_nothing_else_moves) {
    Books books;
    Income income(books.store());
    const auto draft = issued(books, "F-1", Status::draft);
    // Counted after the invoice is made, so that events from the setup don't blur the check for
    // exactly one more.
    const auto before = books.events().size();
    income.markSent(draft.id, day("2026-10-05"), now(7));
    auto after = income_books::invoice(books, draft.id);
    EXPECT_EQ(after.status, Status::sent);
    EXPECT_EQ(after.sentDate, day("2026-10-05"));
    const auto events = books.events();
    ASSERT_EQ(events.size(), before + 1);
    EXPECT_EQ(events.back().summary, "Invoice F-1 marked sent on 2026-10-05");
    EXPECT_EQ(events.back().kind, EventRecord::Kind::edited);
    EXPECT_EQ(events.back().documentId, draft.documentId);
    EXPECT_EQ(events.back().at, now(7));

    // The invoice is already sent, so this call changes nothing: the sent day stays 2026-10-05 and
    // doesn't move to 2026-10-09.
    income.markSent(draft.id, day("2026-10-09"), now(8));
    EXPECT_EQ(income_books::invoice(books, draft.id), after);
    // The call is ignored without a failure for these statuses as well, so marking as sent can't
    // bring back a paid or voided invoice.
    for (const auto status : {Status::overdue, Status::paid, Status::void_}) {
        // The status is part of the number, which gives each invoice in the loop a number of its
        // own.
        const auto other = issued(books, "F-" + std::string(toRaw(status)), status);
        const auto count = books.events().size();
        income.markSent(other.id, day("2026-10-09"), now());
        EXPECT_EQ(income_books::invoice(books, other.id), other) << toRaw(status);
        EXPECT_EQ(books.events().size(), count);
    }
    // An unknown id is a failure, unlike an invoice that is already past draft.
    EXPECT_EQ(failureOf([&] { income.markSent("nothing", today, now()); }),
              Income::Failure::notFound());
}

TEST(VoidInvoice, voids_the_invoice_and_rejects_its_document) {
    Books books;
    Income income(books.store());
    const auto invoice = issued(books, "F-2", Status::sent);
    // The times differ from call to call, now(3) here and now(4) below, so the checks can tell
    // which call touched a row.
    income.voidInvoice(invoice.id, "Wrong client", now(3));
    EXPECT_EQ(income_books::invoice(books, invoice.id).status, Status::void_);
    const auto document = books.document(*invoice.documentId);
    EXPECT_EQ(document.status, DocumentRecord::Status::rejected);
    EXPECT_EQ(document.updatedAt, now(3));
    const auto event = books.events().back();
    EXPECT_EQ(event.kind, EventRecord::Kind::voided);
    EXPECT_EQ(event.summary, "Invoice F-2 voided: Wrong client");
    EXPECT_EQ(event.documentId, invoice.documentId);

    // Again: a second event, the document as it was.
    income.voidInvoice(invoice.id, "Still wrong", now(4));
    // Compares the whole record, so updatedAt must still be now(3). The second call adds its event
    // but doesn't write the document again.
    EXPECT_EQ(books.document(*invoice.documentId), document);
    EXPECT_EQ(summaries(books).back(), "Invoice F-2 voided: Still wrong");
    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM event WHERE kind = 'voided'"), 2);
}

TEST(VoidInvoice, an_approved_document_stays_in_the_ledger_as_a_void) {
    Books books;
    Income income(books.store());
    const auto id = books.receipt("2026-10-05", 1000);
    const auto invoice = income.markIssued(id, today, now());
    // Approval gives the document its ledger number, so it has to come before the void for the
    // number to be there to keep.
    books.ledger().approve(id, DocumentRecord::ApprovedBy::user, {}, today, now());
    income.voidInvoice(invoice.id, "Cancelled", now());
    const auto document = books.document(id);
    EXPECT_EQ(document.status, DocumentRecord::Status::rejected);
    // The number survives the rejection, so the ledger's numbering keeps its place for the voided
    // document.
    EXPECT_EQ(document.ledgerNo, "2026-10-001");
}

TEST(VoidInvoice, refuses_paid_matched_frozen_and_missing_invoices_and_writes_nothing) {
    Books books;
    Income income(books.store());
    EXPECT_EQ(failureOf([&] { income.voidInvoice("nothing", "x", now()); }),
              Income::Failure::notFound());

    // Paid by status alone, with no payout matched, so the refusal comes from the status.
    const auto paid = issued(books, "F-3", Status::paid);
    EXPECT_EQ(failureOf([&] { income.voidInvoice(paid.id, "x", now()); }),
              Income::Failure::paid("F-3"));
    EXPECT_EQ(failureOf([&] { income.voidInvoice(paid.id, "x", now()); }).description(),
              "Invoice F-3 is paid. A paid invoice is reversed by a credit note, not voided.");

    const auto matched = issued(books, "F-4", Status::sent);
    // The invoice is still in status sent here, so the match by itself is enough to refuse. The
    // failure carries the payout's label, made from provider and last day.
    matchPayout(books, matched.id, 100, PayoutRecord::Provider::bank, day("2026-09-30"));
    EXPECT_EQ(failureOf([&] { income.voidInvoice(matched.id, "x", now()); }),
              Income::Failure::matched("F-4", "the Bank payout of 2026-09-30"));

    const auto id = books.receipt("2026-10-05", 1000);
    const auto frozen = income.markIssued(id, today, now());
    auto ledger = books.ledger();
    // The period id comes from the approved document that approve returns, and it is needed to
    // close that same period below.
    const auto period =
        ledger.approve(id, DocumentRecord::ApprovedBy::user, {}, today, now()).periodId;
    // From here on the document lies in a closed period, and voiding would change it. The failure
    // names the period by its label, October 2026.
    ledger.close(period, today, true, now());
    // Taken after approving and closing, which belong to the setup, so the comparison at the end
    // sees what the last refused call wrote.
    const auto events = books.events().size();
    EXPECT_EQ(failureOf([&] { income.voidInvoice(frozen.id, "x", now()); }),
              Income::Failure::closed("October 2026"));
    EXPECT_EQ(income_books::invoice(books, frozen.id).status, Status::sent);
    EXPECT_EQ(income_books::invoice(books, paid.id).status, Status::paid);
    EXPECT_EQ(income_books::invoice(books, matched.id).status, Status::sent);
    EXPECT_EQ(books.document(id).status, DocumentRecord::Status::approved);
    EXPECT_EQ(books.events().size(), events);
}

TEST(RefreshOverdue, invoices_past_their_due_day_become_overdue_once) {
    Books books;
    const auto second = books.addBusiness("Second", Currency::eur(), 1);
    Income income(books.store());
    const auto yesterday = day("2026-11-01");
    // Together these cover both directions. Sent turns to overdue when the due day is before
    // today. Overdue turns back to sent when the due day now lies ahead, as for F-6, or is gone,
    // as for F-7. Draft and paid stay as they are, however old the due day is.
    const auto late = issued(books, "F-1", Status::sent, yesterday);
    const auto dueToday = issued(books, "F-2", Status::sent, today);
    const auto undated = issued(books, "F-3", Status::sent);
    const auto draft = issued(books, "F-4", Status::draft, day("2026-01-01"));
    const auto paid = issued(books, "F-5", Status::paid, day("2026-01-01"));
    const auto moved = issued(books, "F-6", Status::overdue, day("2026-11-09"));
    const auto cleared = issued(books, "F-7", Status::overdue);
    const auto stillLate = issued(books, "F-8", Status::overdue, yesterday);
    // Every business's invoices are checked.
    auto other = IssuedInvoiceRecord::create("other", second, "F-1", Status::sent);
    other.dueDate = day("2026-10-01");
    books.write([&](Connection& connection) {
        Record::insert(connection, other);
        // Gives the late invoice an earlier reminder, so that the check below can show that
        // becoming overdue clears it.
        connection.execute("UPDATE issued_invoice SET reminder_last_at = ? WHERE id = ?",
                           {DatabaseTimestamp::recordText(now()), late.id});
    });
    const auto events = books.events().size();

    const auto becameOverdue = income.refreshOverdue(today, now(99));
    // Two are returned, the late one and the other business's. F-8 was overdue before and isn't
    // reported again, and the invoices that went back to sent aren't listed either.
    ASSERT_EQ(becameOverdue.size(), 2u);
    EXPECT_EQ(becameOverdue[0].id, late.id);
    EXPECT_EQ(becameOverdue[0].status, Status::overdue);
    EXPECT_FALSE(becameOverdue[0].reminderLastAt);
    EXPECT_EQ(becameOverdue[1].id, other.id);
    // The returned record equals the stored row, so a caller can use it without reading again.
    EXPECT_EQ(becameOverdue[0], income_books::invoice(books, late.id));

    const auto statusOf = [&](const IssuedInvoiceRecord& invoice) {
        return income_books::invoice(books, invoice.id).status;
    };
    EXPECT_EQ(statusOf(dueToday), Status::sent);
    EXPECT_EQ(statusOf(undated), Status::sent);
    EXPECT_EQ(statusOf(draft), Status::draft);
    EXPECT_EQ(statusOf(paid), Status::paid);
    EXPECT_EQ(statusOf(moved), Status::sent);
    EXPECT_EQ(statusOf(cleared), Status::sent);
    EXPECT_EQ(statusOf(stillLate), Status::overdue);
    // These changes follow from the calendar and add no events, in contrast to markSent and
    // voidInvoice.
    EXPECT_EQ(books.events().size(), events);

    // The late invoices are stored as overdue by now, so a second run on the same day reports
    // nothing new.
    EXPECT_TRUE(income.refreshOverdue(today, now(100)).empty());
}

} // namespace invoice_status_test
} // namespace rz
