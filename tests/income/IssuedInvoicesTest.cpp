/*
 * Checks how Income turns a stored document into an invoice the business has issued, and how it
 * takes that back. markIssued rewrites the document and adds a linked invoice row, a client
 * contact, an income category and one event; markReceived removes the invoice and restores how the
 * document arrived. The tests build a fresh in-memory Books, put rows in directly, call Income
 * with a fixed day and time, then read the tables again. Refusals are compared as whole failure
 * values, usually followed by a check that no invoice was left behind or lost.
 */
#include "income/IncomeBooks.h"

#include <gtest/gtest.h>

namespace rz {
namespace issued_invoices_test {

using income_books::Books;
using income_books::day;
using income_books::failureOf;
using income_books::invoiceOf;
using income_books::matchPayout;
using income_books::now;
using income_books::summaries;

// The tests pass this day in instead of reading the clock, so a document dated 2026-11-03 counts
// as dated in the future on whatever day they run.
const LocalDate today = day("2026-11-02");

// The id is built from the name, so two vendors of one name cannot live in the same Books. The
// seen count matters to markIssued: a vendor at 0 goes away once no document names it, while one
// with a count above 0 stays.
std::string vendorNamed(Books& books, const std::string& name, std::int64_t seen = 0) {
    auto vendor =
        VendorRecord::create("vendor-" + name, books.entity, name, std::nullopt, std::nullopt, {});
    vendor.seenCount = seen;
    books.write([&](Connection& connection) { Record::insert(connection, vendor); });
    return vendor.id;
}

// Writes the arrival row directly, with the kind as the raw column text. markReceived later looks
// at this row to decide which origin kind to give back, so it has to exist before that call.
std::string origin(Books& books, const std::string& documentId, const char* kind) {
    books.sql("INSERT INTO document_origin (document_id, origin_kind, received_at, sha256, "
              "is_primary) VALUES (?, ?, '2026-10-01T00:00:00Z', 'abc', 1)",
              {documentId, kind});
    return documentId;
}

TEST(MarkIssued, a_document_becomes_an_invoice_to_its_counterparty) {
    Books books;
    const auto vendor = vendorNamed(books, "Paper & Co");
    // The document starts as a receipt with a vendor, which is the wrong way round for a sale.
    // markIssued has to correct both, so the later checks expect the kind invoice and no vendor.
    const auto id = books.add(
        [&](DocumentRecord& d) {
            d.docNumber = "F-2026-014";
            d.counterpartyName = "Nordlicht";
            d.vendorId = vendor;
            d.docDate = day("2026-10-15");
            d.dueDate = day("2026-11-14");
            d.currency = Currency::eur();
            d.netMinor = 100000;
            d.vatMinor = 20000;
            d.totalMinor = 120000;
            // Of these three reasons the new vendor and the unsure kind are settled by marking the
            // document as issued, so LOW_CONFIDENCE alone remains. The list is parsed and written
            // again, which is why its keys come back in the order code, field, text.
            d.reviewReasonsJson = R"([{"code":"VENDOR_NEW","text":"New"},)"
                                  R"({"code":"LOW_CONFIDENCE","text":"Low","field":"total"},)"
                                  R"({"code":"KIND_UNSURE","text":"?"}])";
        },
        DocumentRecord::Kind::receipt);
    // The offset of 5 gives this call a time of its own, so the updatedAt check below shows that
    // the document was stamped by markIssued.
    const auto invoice = Income(books.store()).markIssued(id, today, now(5));

    EXPECT_EQ(invoice.number, "F-2026-014");
    EXPECT_EQ(invoice.entityId, books.entity);
    EXPECT_EQ(invoice.documentId, id);
    EXPECT_EQ(invoice.status, IssuedInvoiceRecord::Status::sent);
    // The sent date is the document's own day, 15 October, and not the 2 November on which it was
    // marked.
    EXPECT_EQ(invoice.sentDate, day("2026-10-15"));
    EXPECT_EQ(invoice.issueDate, day("2026-10-15"));
    EXPECT_EQ(invoice.dueDate, day("2026-11-14"));
    EXPECT_EQ(invoice.total(), income_books::eur(120000));
    EXPECT_EQ(invoice.netMinor, 100000);
    EXPECT_EQ(invoice.vatMinor, 20000);
    EXPECT_FALSE(invoice.paidDate);
    // The returned record must equal the stored row, so a caller can use it without reading again.
    EXPECT_EQ(invoiceOf(books, id), invoice);

    const auto document = books.document(id);
    EXPECT_EQ(document.kind, DocumentRecord::Kind::invoice);
    EXPECT_EQ(document.originKind, DocumentRecord::OriginKind::issued);
    // Marking as issued does not approve anything: the document stays in review and still has to
    // be booked.
    EXPECT_EQ(document.status, DocumentRecord::Status::needsReview);
    EXPECT_FALSE(document.vendorId);
    EXPECT_EQ(document.counterpartyName, "Nordlicht");
    EXPECT_EQ(document.updatedAt, now(5));
    EXPECT_EQ(document.reviewReasonsJson,
              R"([{"code":"LOW_CONFIDENCE","field":"total","text":"Low"}])");
    const auto category = books.read([&](Connection& connection) {
        // Both dereferences rely on markIssued having set a category that exists; without one this
        // read would be undefined behaviour instead of a failed check.
        return *Record::fetchOne<CategoryRecord>(connection, {*document.categoryId});
    });
    EXPECT_EQ(category.name, "Sales");
    EXPECT_EQ(invoice.categoryId, category.id);

    const auto clients = income_books::contacts(books);
    // Stops the test on a wrong count, because the next lines index the first contact.
    ASSERT_EQ(clients.size(), 1u);
    EXPECT_EQ(clients[0].name, "Nordlicht");
    EXPECT_EQ(invoice.clientContactId, clients[0].id);
    // The vendor was made for this document alone.
    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM vendor"), 0);
    EXPECT_EQ(summaries(books),
              (std::vector<std::string>{"Recorded as invoice F-2026-014 issued to Nordlicht"}));

    // Again: the same row, nothing written.
    EXPECT_EQ(Income(books.store()).markIssued(id, today, now(9)), invoice);
    // Still the one event of the first call, so repeating markIssued adds nothing to the history.
    EXPECT_EQ(books.events().size(), 1u);
}

// Compares the document's date with today. A later day gives a draft with no sent date, today or
// earlier gives an invoice sent on that day, and no date at all gives a sent invoice whose sent
// date stays empty.
TEST(MarkIssued, the_status_follows_the_documents_day) {
    const struct {
        std::optional<std::string> date;
        IssuedInvoiceRecord::Status status;
        std::optional<std::string> sent;
    } cases[] = {
        {"2026-11-03", IssuedInvoiceRecord::Status::draft, std::nullopt},
        {"2026-11-02", IssuedInvoiceRecord::Status::sent, "2026-11-02"},
        {"2025-01-31", IssuedInvoiceRecord::Status::sent, "2025-01-31"},
        {std::nullopt, IssuedInvoiceRecord::Status::sent, std::nullopt},
    };
    for (const auto& c : cases) {
        // Each case needs its own Books, because all of them use the number F-1 and a second
        // invoice with a taken number is refused.
        Books books;
        const auto id = books.add([&](DocumentRecord& d) {
            d.docNumber = "F-1";
            d.docDate = c.date ? std::optional(day(*c.date)) : std::nullopt;
        });
        const auto invoice = Income(books.store()).markIssued(id, today, now());
        EXPECT_EQ(invoice.status, c.status) << c.date.value_or("no date");
        EXPECT_EQ(invoice.sentDate, c.sent ? std::optional(day(*c.sent)) : std::nullopt)
            << c.date.value_or("no date");
    }
}

// The counterparty when it is someone else, else the vendor, else nobody.
TEST(MarkIssued, the_client_is_never_the_business_itself) {
    // The counterparty is compared with the business's name as a whole. "Atelier Nord SARL" is the
    // business itself and is passed over for the vendor, but "Nord", though contained in it, is a
    // real client.
    const struct {
        const char* name;
        std::optional<std::string> counterparty;
        bool vendor;
        std::optional<std::string> client;
        std::string summary;
    } cases[] = {
        {"the business's own name gives the vendor", "Atelier Nord SARL", true, "Paper & Co",
         "Recorded as invoice F-1 issued to Paper & Co"},
        {"and without a vendor, no client", "Atelier Nord SARL", false, std::nullopt,
         "Recorded as invoice F-1 issued to a client"},
        {"no counterparty gives the vendor", std::nullopt, true, "Paper & Co",
         "Recorded as invoice F-1 issued to Paper & Co"},
        {"an empty counterparty is none", "", false, std::nullopt,
         "Recorded as invoice F-1 issued to a client"},
        {"a part of the name is someone else", "Nord", true, "Nord",
         "Recorded as invoice F-1 issued to Nord"},
    };
    for (const auto& c : cases) {
        Books books;
        // A seen count of 3 keeps the vendor in place after the document lets go of it, unlike the
        // vendor with count 0 in the first test.
        const auto vendor =
            c.vendor ? std::optional(vendorNamed(books, "Paper & Co", 3)) : std::nullopt;
        const auto id = books.add([&](DocumentRecord& d) {
            d.docNumber = "F-1";
            d.counterpartyName = c.counterparty;
            d.vendorId = vendor;
        });
        const auto invoice = Income(books.store()).markIssued(id, today, now());
        // The resolved client is written back to the document. In the second case that clears the
        // name, because the business cannot be its own client and no vendor can stand in.
        EXPECT_EQ(books.document(id).counterpartyName, c.client) << c.name;
        const auto clients = income_books::contacts(books);
        if (c.client) {
            ASSERT_EQ(clients.size(), 1u) << c.name;
            EXPECT_EQ(clients[0].name, *c.client);
            EXPECT_EQ(invoice.clientContactId, clients[0].id);
        } else {
            EXPECT_TRUE(clients.empty()) << c.name;
            EXPECT_FALSE(invoice.clientContactId) << c.name;
        }
        EXPECT_EQ(summaries(books).back(), c.summary) << c.name;
        // A vendor already counted stays.
        EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM vendor"), c.vendor ? 1 : 0);
    }
}

// The vendor has a seen count of 0, so the second document's reference is the one thing that keeps
// it. Deleting it here would leave that document pointing at nothing.
TEST(MarkIssued, a_vendor_stays_while_another_document_names_it) {
    Books books;
    const auto vendor = vendorNamed(books, "Paper & Co");
    const auto id = books.add([&](DocumentRecord& d) { d.vendorId = vendor; });
    books.add([&](DocumentRecord& d) { d.vendorId = vendor; });
    Income(books.store()).markIssued(id, today, now());
    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM vendor"), 1);
}

// Both ids end in 123456, so both documents lead to the number "Unnumbered 123456", and the second
// must be refused instead of sharing it.
TEST(MarkIssued, an_unnumbered_document_takes_the_end_of_its_id_and_numbers_never_repeat) {
    Books books;
    auto first =
        DocumentRecord::create("doc-aaaa-123456", books.entity, DocumentRecord::Kind::invoice,
                               DocumentRecord::OriginKind::manual, now(), now());
    first.counterpartyName = "ACME";
    first.currency = Currency::eur();
    first.totalMinor = 5000;
    // Copied before either is stored, so the two differ in nothing but their id.
    auto second = first;
    second.id = "doc-bbbb-123456";
    books.write([&](Connection& connection) {
        Record::insert(connection, first);
        Record::insert(connection, second);
    });
    Income income(books.store());
    EXPECT_EQ(income.markIssued(first.id, today, now()).number, "Unnumbered 123456");

    const auto failure = failureOf([&] { income.markIssued(second.id, today, now()); });
    // The failure describes the invoice that already holds the number: its client and its total,
    // here 5000 minor units shown as €50.00.
    EXPECT_EQ(failure, Income::Failure::numberTaken("Unnumbered 123456", "ACME", "€50.00"));
    // Nothing of the second document changed.
    EXPECT_EQ(books.document(second.id), second);
    EXPECT_FALSE(invoiceOf(books, second.id));
    // The one event belongs to the first document; the refused call left no trace in the history.
    EXPECT_EQ(books.events().size(), 1u);
}

TEST(MarkIssued, refuses_a_missing_or_frozen_document) {
    Books books;
    Income income(books.store());
    EXPECT_EQ(failureOf([&] { income.markIssued("nothing", today, now()); }),
              Income::Failure::notFound());
    // The date puts the receipt in the October 2026 period, whose name the refusal then gives.
    const auto id = books.receipt("2026-10-05", 1000);
    auto ledger = books.ledger();
    // Approval has to come first: it assigns the document to a period and returns the id that
    // close needs. From then on the document is frozen in both directions.
    const auto period =
        ledger.approve(id, DocumentRecord::ApprovedBy::user, {}, today, now()).periodId;
    ledger.close(period, today, false, now());
    EXPECT_EQ(failureOf([&] { income.markIssued(id, today, now()); }),
              Income::Failure::closed("October 2026"));
    EXPECT_EQ(failureOf([&] { income.markReceived(id, now()); }),
              Income::Failure::closed("October 2026"));
    EXPECT_FALSE(invoiceOf(books, id));
}

TEST(MarkReceived, gives_back_the_arrival_kind_and_drops_the_invoice_and_income_category) {
    // Kinds given back as they were recorded, and the fallback. An arrival of "issued" cannot be
    // restored, since the document would remain an issued one, so it becomes manual, as does a
    // document with no arrival row (nullptr).
    const struct {
        const char* origin;
        DocumentRecord::OriginKind kind;
    } cases[] = {
        {"attachment", DocumentRecord::OriginKind::attachment},
        {"folder", DocumentRecord::OriginKind::folder},
        {"issued", DocumentRecord::OriginKind::manual},
        {nullptr, DocumentRecord::OriginKind::manual},
    };
    for (const auto& c : cases) {
        Books books;
        const auto id = books.add([&](DocumentRecord& d) {
            d.docNumber = "F-9";
            d.counterpartyName = "ACME";
            d.reviewReasonsJson = R"([{"code":"LOW_CONFIDENCE","text":"x"}])";
        });
        if (c.origin) {
            origin(books, id, c.origin);
        }
        Income income(books.store());
        // Goes through markIssued first, so there is an invoice and an income category for
        // markReceived to remove.
        income.markIssued(id, today, now());
        income.markReceived(id, now(30));
        const auto document = books.document(id);
        EXPECT_EQ(document.originKind, c.kind) << (c.origin ? c.origin : "no origin");
        EXPECT_FALSE(document.categoryId);
        // The kind is not rolled back: a received document can be an invoice too.
        EXPECT_EQ(document.kind, DocumentRecord::Kind::invoice);
        EXPECT_EQ(document.counterpartyName, "ACME");
        EXPECT_EQ(document.reviewReasonsJson, R"([{"code":"LOW_CONFIDENCE","text":"x"}])");
        EXPECT_EQ(document.updatedAt, now(30));
        EXPECT_FALSE(invoiceOf(books, id));
        EXPECT_EQ(summaries(books).back(), "Marked as received, not issued");
    }
}

TEST(MarkReceived, keeps_an_expense_category_and_works_without_an_invoice) {
    Books books;
    // Inserted directly, since what matters is its kind: markReceived clears an income category,
    // but an expense category still suits a received document and must survive.
    books.write([&](Connection& connection) {
        Record::insert(connection,
                       CategoryRecord{"rent", books.entity, "Rent", std::nullopt,
                                      CategoryRecord::Kind::expense, std::nullopt, 0, false});
    });
    const auto id = books.add([](DocumentRecord& d) { d.categoryId = "rent"; });
    // No invoice was made for this document, yet the call succeeds and still writes its event. An
    // unknown id, in contrast, is refused as not found.
    Income(books.store()).markReceived(id, now());
    EXPECT_EQ(books.document(id).categoryId, "rent");
    EXPECT_EQ(summaries(books), (std::vector<std::string>{"Marked as received, not issued"}));
    EXPECT_EQ(failureOf([&] { Income(books.store()).markReceived("nothing", now()); }),
              Income::Failure::notFound());
}

TEST(MarkReceived, an_invoice_a_payout_pays_stays) {
    Books books;
    const auto id = books.add([](DocumentRecord& d) { d.docNumber = "F-7"; });
    Income income(books.store());
    const auto invoice = income.markIssued(id, today, now());
    // Ties the payout to the invoice. Dropping the invoice now would leave the match without its
    // other side, so markReceived has to refuse.
    matchPayout(books, invoice.id, 5000);
    const auto failure = failureOf([&] { income.markReceived(id, now()); });
    EXPECT_EQ(failure, Income::Failure::matched("F-7", "the Stripe payout of 2026-10-31"));
    EXPECT_EQ(failure.description(),
              "Invoice F-7 is paid by the Stripe payout of 2026-10-31. Unmatch it first, or "
              "record a credit note.");
    // The refusal comes before any change: the invoice is still there and the document still
    // counts as issued.
    EXPECT_TRUE(invoiceOf(books, id));
    EXPECT_EQ(books.document(id).originKind, DocumentRecord::OriginKind::issued);
}

} // namespace issued_invoices_test
} // namespace rz
