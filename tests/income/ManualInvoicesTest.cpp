/*
 * Checks invoices typed in by hand and how an invoice keeps up with later edits of its document.
 * recordManual cleans the number, works out net, VAT treatment and status, then stores a document
 * in review, its invoice, the client contact and one event; refused input leaves none of them.
 * sync goes the other way from an edited document: it copies the fields to the linked invoice
 * without writing an event. The tests use an in-memory Books and a fixed day, and read the rows
 * again after the calls.
 */
#include "income/IncomeBooks.h"

#include <gtest/gtest.h>

namespace rz {
namespace manual_invoices_test {

using income_books::Books;
using income_books::contacts;
using income_books::day;
using income_books::eur;
using income_books::failureOf;
using income_books::now;
using Status = IssuedInvoiceRecord::Status;

// Fixed so the status cases hold on whatever day the tests run: issue dates up to this day give a
// sent invoice, later ones a draft.
const LocalDate today = day("2026-11-02");

TEST(RecordManual, makes_a_document_in_review_and_its_invoice) {
    Books books;
    // recordManual takes no business as an argument, so this test sets the active one and checks
    // below that the document belongs to it.
    books.store().setActiveEntity(books.entity);
    Income income(books.store());
    // The number is typed with a space and a tab before it and a space behind, and must be stored
    // without them. The amounts given are the total and the VAT; the net is derived, 120000 -
    // 20000 = 100000.
    const auto invoice =
        income.recordManual(" \tF-2026-014 ", "Nordlicht", day("2026-10-20"), day("2026-11-19"),
                            eur(120000), eur(20000), today, now(4));
    EXPECT_EQ(invoice.number, "F-2026-014");
    EXPECT_EQ(invoice.status, Status::sent);
    EXPECT_EQ(invoice.sentDate, day("2026-10-20"));
    EXPECT_EQ(invoice.issueDate, day("2026-10-20"));
    EXPECT_EQ(invoice.dueDate, day("2026-11-19"));
    EXPECT_EQ(invoice.netMinor, 100000);
    EXPECT_EQ(invoice.vatMinor, 20000);
    EXPECT_EQ(invoice.total(), eur(120000));
    EXPECT_EQ(invoice, income_books::invoice(books, invoice.id));

    // The document is found through the invoice, which shows that the two rows are linked.
    const auto document = books.document(*invoice.documentId);
    EXPECT_EQ(document.entityId, books.entity);
    EXPECT_EQ(document.kind, DocumentRecord::Kind::invoice);
    EXPECT_EQ(document.originKind, DocumentRecord::OriginKind::issued);
    EXPECT_EQ(document.status, DocumentRecord::Status::needsReview);
    // No open reasons, yet the status is still needsReview: a typed invoice waits for approval
    // like any other document.
    EXPECT_EQ(document.reviewReasonsJson, "[]");
    // Nothing was imported, so there is no original file. Code that opens a document's file has to
    // expect this.
    EXPECT_FALSE(document.originalPath);
    EXPECT_EQ(document.docNumber, "F-2026-014");
    EXPECT_EQ(document.counterpartyName, "Nordlicht");
    EXPECT_EQ(document.net(), eur(100000));
    EXPECT_EQ(document.vat(), eur(20000));
    EXPECT_EQ(document.total(), eur(120000));
    EXPECT_EQ(document.vatTreatment, VATTreatment::standard);
    EXPECT_EQ(document.categoryId, invoice.categoryId);
    EXPECT_EQ(document.receivedAt, now(4));
    EXPECT_EQ(document.createdAt, now(4));
    ASSERT_EQ(contacts(books).size(), 1u);
    EXPECT_EQ(invoice.clientContactId, contacts(books)[0].id);

    const auto events = books.events();
    ASSERT_EQ(events.size(), 1u);
    // A typed invoice enters the history as an ingested document, in a single event that covers
    // both rows.
    EXPECT_EQ(events[0].kind, EventRecord::Kind::ingested);
    EXPECT_EQ(events[0].documentId, document.id);
    EXPECT_EQ(events[0].summary, "Recorded invoice F-2026-014 to Nordlicht \u00B7 €1,200.00");

    // The same number again, however typed: the first invoice is named.
    const auto failure = failureOf([&] {
        // Client, date and total all differ from the first invoice, so the number by itself
        // decides. The typed spaces were removed when the first was stored, which is why the plain
        // form finds it.
        income.recordManual("F-2026-014", "Other", today, std::nullopt, eur(100), std::nullopt,
                            today, now());
    });
    // A different failure from the numberTaken of markIssued: here the user is probably typing the
    // same invoice twice, and the text says so.
    EXPECT_EQ(failure, Income::Failure::numberRecorded("F-2026-014", "Nordlicht", "€1,200.00"));
    EXPECT_EQ(failure.description(), "You already have invoice F-2026-014 (to Nordlicht, "
                                     "€1,200.00). This looks like another copy of it.");
    // The refused call left no second document, and no contact for "Other" either.
    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM document"), 1);
    EXPECT_EQ(contacts(books).size(), 1u);
}

// A VAT left empty is not given, never a VAT of nothing: the total stands
// alone, no treatment is decided, and a business registered for VAT is asked
// for it before the invoice is booked.
TEST(RecordManual, vat_and_the_issue_day_decide_treatment_and_status) {
    // Every case has a total of 50000. A VAT of 0 is a decision and gives net 50000 and exempt;
    // 5000 gives net 45000 and standard; no VAT leaves net, VAT and treatment empty.
    const struct {
        const char* name;
        std::optional<std::int64_t> vat;
        bool registered;
        std::string issue;
        std::optional<std::int64_t> net;
        std::optional<std::int64_t> vatStored;
        std::optional<VATTreatment> treatment;
        Status status;
        std::string reasons;
    } cases[] = {
        {"without VAT", std::nullopt, false, "2026-11-02", std::nullopt, std::nullopt, std::nullopt,
         Status::sent, "[]"},
        {"without VAT, registered for VAT", std::nullopt, true, "2026-11-02", std::nullopt,
         std::nullopt, std::nullopt, Status::sent,
         R"([{"code":"VAT_NOT_GIVEN","text":"VAT not given: enter it, or 0 when the invoice )"
         R"(charges none.","field":"vat"}])"},
        {"a VAT of zero", 0, true, "2026-11-01", 50000, 0, VATTreatment::exempt, Status::sent,
         "[]"},
        {"with VAT", 5000, true, "2026-11-02", 45000, 5000, VATTreatment::standard, Status::sent,
         "[]"},
        {"issued tomorrow", 5000, false, "2026-11-03", 45000, 5000, VATTreatment::standard,
         Status::draft, "[]"},
    };
    for (const auto& c : cases) {
        Books books;
        // The business starts without a VAT scheme. Any value in this column, even an empty
        // object, makes it registered, and that brings up the VAT_NOT_GIVEN reason when no VAT was
        // typed.
        if (c.registered) {
            books.sql("UPDATE entity SET vat_scheme = '{}'");
        }
        const auto invoice =
            Income(books.store())
                .recordManual("F-1", "ACME", day(c.issue), std::nullopt, eur(50000),
                              c.vat ? std::optional(eur(*c.vat)) : std::nullopt, today, now());
        const auto document = books.document(*invoice.documentId);
        EXPECT_EQ(document.totalMinor, 50000) << c.name;
        EXPECT_EQ(document.netMinor, c.net) << c.name;
        EXPECT_EQ(document.vatMinor, c.vatStored) << c.name;
        EXPECT_EQ(invoice.vatMinor, c.vatStored) << c.name;
        EXPECT_EQ(document.vatTreatment, c.treatment) << c.name;
        EXPECT_EQ(document.reviewReasonsJson, c.reasons) << c.name;
        EXPECT_EQ(invoice.status, c.status) << c.name;
        // A draft has no sent date yet, while a sent invoice takes its issue day.
        EXPECT_EQ(invoice.sentDate,
                  c.status == Status::sent ? std::optional(day(c.issue)) : std::nullopt)
            << c.name;
        EXPECT_FALSE(invoice.dueDate);
    }
}

TEST(RecordManual, refuses_vat_in_another_currency_no_number_and_a_store_without_business) {
    Books books;
    Income income(books.store());
    // Euro and dollar amounts cannot be subtracted, so this fails as a MoneyError and not as an
    // Income failure. The counts below show that no document or contact was written before it was
    // thrown.
    EXPECT_THROW(income.recordManual("F-1", "ACME", today, std::nullopt, eur(100),
                                     Money{10, Currency::usd()}, today, now()),
                 MoneyError);
    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM document"), 0);
    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM contact"), 0);

    // A number of nothing but spaces would be found in every payout's text.
    for (const char* number : {"", " \t "}) {
        EXPECT_EQ(failureOf([&] {
                      income.recordManual(number, "ACME", today, std::nullopt, eur(100),
                                          std::nullopt, today, now());
                  }),
                  Income::Failure::numberMissing())
            << number;
    }
    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM document"), 0);
    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM issued_invoice"), 0);
    EXPECT_EQ(Income::Failure::numberMissing().description(), "Enter the invoice's number.");

    // A store in which no business was set up, so there is nothing the invoice could belong to.
    const auto empty = Store::inMemory();
    const auto failure = failureOf([&] {
        Income(*empty).recordManual("F-1", "ACME", today, std::nullopt, eur(100), std::nullopt,
                                    today, now());
    });
    EXPECT_EQ(failure, Income::Failure::businessNotFound());
}

// Runs a chain of edits on one document. They build on each other, so the order matters: the later
// checks rely on the number and client left by the earlier steps.
TEST(Sync, the_invoice_follows_its_documents_fields) {
    Books books;
    Income income(books.store());
    const auto invoice = income.recordManual("F-1", "ACME", day("2026-10-01"), day("2026-10-31"),
                                             eur(12000), eur(2000), today, now());
    const auto other = income.recordManual("F-2", "ACME", day("2026-10-01"), std::nullopt, eur(100),
                                           std::nullopt, today, now());
    const auto documentId = *invoice.documentId;
    // Saves the change to the document alone, then lets sync carry it over and returns the invoice
    // as stored. The document is read again at every call, so earlier edits are kept.
    const auto edit = [&](const std::function<void(DocumentRecord&)>& change) {
        auto document = books.document(documentId);
        change(document);
        books.write([&](Connection& connection) { Record::update(connection, document); });
        income.sync(documentId, now(50));
        return income_books::invoice(books, invoice.id);
    };

    auto after = edit([](DocumentRecord& d) {
        d.docNumber = "F-2"; // another invoice has it
        d.docDate = day("2026-10-02");
        d.dueDate.reset();
        d.setAmounts(Money{9000, Currency::usd()}, std::nullopt, Money{9000, Currency::usd()});
    });
    // F-2 belongs to the other invoice, so the number stays F-1. The clash does not stop sync:
    // dates and amounts still follow.
    EXPECT_EQ(after.number, "F-1");
    EXPECT_EQ(after.issueDate, day("2026-10-02"));
    EXPECT_FALSE(after.dueDate);
    EXPECT_EQ(after.currency, Currency::usd());
    EXPECT_EQ(after.netMinor, 9000);
    EXPECT_FALSE(after.vatMinor);
    EXPECT_EQ(after.totalMinor, 9000);
    EXPECT_EQ(after.status, invoice.status);
    // The issue date moved to 2 October, but the day it was sent and its status are not taken from
    // the document again.
    EXPECT_EQ(after.sentDate, invoice.sentDate);
    EXPECT_EQ(after.categoryId, invoice.categoryId);
    EXPECT_EQ(after.clientContactId, invoice.clientContactId);

    after = edit([](DocumentRecord& d) {
        d.docNumber = "F-1b";
        d.counterpartyName = "acme";
    });
    EXPECT_EQ(after.number, "F-1b");
    // "acme" finds the contact "ACME", so a change of case makes no second client.
    EXPECT_EQ(after.clientContactId, invoice.clientContactId);

    after = edit([](DocumentRecord& d) { d.counterpartyName = "Nordlicht"; });
    ASSERT_EQ(contacts(books).size(), 2u);
    // A new name adds a contact and moves the invoice to it; the old contact stays.
    EXPECT_EQ(after.clientContactId, contacts(books)[1].id);

    after = edit([](DocumentRecord& d) {
        d.counterpartyName.reset();
        d.docNumber.reset();
    });
    // A field emptied on the document does not empty the invoice, which keeps its last client and
    // number.
    EXPECT_EQ(after.clientContactId, contacts(books)[1].id);
    EXPECT_EQ(after.number, "F-1b");
    EXPECT_EQ(income_books::invoice(books, other.id).number, "F-2");
    EXPECT_EQ(books.events().size(), 2u); // sync writes none

    // Documents that are no issued invoice, or gone: nothing happens.
    const auto receipt = books.receipt("2026-10-01", 100);
    // Neither call may throw, so sync can be called after any edit without first asking whether an
    // invoice exists.
    income.sync(receipt, now());
    income.sync("nothing", now());
    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM issued_invoice"), 2);
}

} // namespace manual_invoices_test
} // namespace rz
