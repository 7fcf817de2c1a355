/*
 * Follows a payout as it is matched to an invoice and unmatched again, and checks what the match
 * leaves behind. Each test puts an invoice and payouts into fresh books, calls `Income::match`,
 * and then reads the match row, invoice status, documents, fields and event texts back from the
 * store. The central question is whether a payment counts as in full: that decides the paid
 * status, the amount credited to the invoice and whether a shortfall becomes a conversion fee. The
 * later tests cover refusals, which must leave the books as they were, and lists over rows with
 * broken references.
 */
#include "income/PayoutBooks.h"
#include "ledger/LedgerError.h"
#include "records/FieldRecord.h"

#include <gtest/gtest.h>

namespace rz {
namespace payout_matching_test {

using payout_books::Books;
using payout_books::day;
using payout_books::eur;
using payout_books::now;
using payout_books::usd;
using Status = IssuedInvoiceRecord::Status;

// A query without a value counts as 0.
std::int64_t count(Books& books, const std::string& sql, const Arguments& arguments = {}) {
    return books.value<std::int64_t>(sql, arguments).value_or(0);
}

TEST(PayoutMatching, same_currency_payments_are_in_full_within_half_a_percent_of_the_total) {
    struct Case {
        std::int64_t total;
        std::int64_t covered; // by an earlier payout
        std::optional<std::int64_t> gross;
        std::optional<std::int64_t> given;
        bool full;
        std::int64_t amount;
        std::int64_t invoiceAmount;
    };
    // The tolerance is half a percent of the invoice total, but at least 100. In the third case
    // 10000 are due and 9600 arrive: the 400 missing are within 500, half a percent of 100000,
    // though they would exceed half a percent of the due. Without a usable gross the amount
    // defaults to the whole due, and a gross above the due is cut down to it. An amount given by
    // the caller is kept as it is.
    const Case cases[] = {
        {100000, 0, 99950, {}, true, 99950, 100000},  // shortfall 50 within 500
        {100000, 0, 40000, {}, false, 40000, 40000},  // a part
        {100000, 90000, 9600, {}, true, 9600, 10000}, // tolerance taken from the total
        {1000, 0, 850, {}, false, 850, 850},          // tolerance 100: 150 short
        {1000, 0, 0, {}, true, 1000, 1000},           // a gross spent: the whole due
        {1000, 0, std::nullopt, {}, true, 1000, 1000},
        {1000, 0, 5000, {}, true, 1000, 1000},   // a rest larger than the due
        {1000, 0, 5000, 1200, true, 1200, 1000}, // more than due: in full
    };
    for (const auto& c : cases) {
        Books books;
        Income income(books.store());
        const auto invoice = payout_books::invoice(books, "F-9", eur(c.total));
        // The earlier payout lowers the due before the match under test, so `covered` must be
        // recorded first.
        if (c.covered > 0) {
            income_books::matchPayout(books, invoice.id, c.covered);
        }
        const auto payout = payout_books::payout(books, c.gross);
        const auto row = income.match(payout.id, invoice.id, c.given, false, now());
        EXPECT_EQ(row.amountMinor, c.amount) << c.total << " " << c.covered;
        // A payment in full credits the whole due to the invoice, even when less or more was paid;
        // a part credits just what arrived.
        EXPECT_EQ(row.invoiceAmountMinor, c.invoiceAmount);
        EXPECT_EQ(row.invoiceCurrency, Currency::eur());
        EXPECT_EQ(row.conversionFeeMinor, std::nullopt);
        const auto after = income_books::invoice(books, invoice.id);
        EXPECT_EQ(after.status, c.full ? Status::paid : Status::sent);
        // The paid date is the last day of the payout, not the time of the call, and a part leaves
        // it empty.
        EXPECT_EQ(after.paidDate, c.full ? std::optional(day("2026-10-31")) : std::nullopt);
    }
}

TEST(PayoutMatching, events_and_parts_under_the_paid_date_basis) {
    Books books;
    // The value is stored as JSON text, hence the inner quotes.
    books.setting("income_basis", "\"paid_date\"");
    Income income(books.store());
    const auto invoice = payout_books::invoice(books, "F-9", eur(100000));
    const auto first = payout_books::payout(books, 40000);
    // Reads the events anew on each call, so it also sees those of later matches.
    const auto said = [&](const std::string& summary) {
        const auto all = income_books::summaries(books);
        return std::find(all.begin(), all.end(), summary) != all.end();
    };
    // 40000 of 100000 is a part, which gives the 40 % in the event text and a document of its own
    // with the payment date.
    income.match(first.id, invoice.id, std::nullopt, false, now());
    EXPECT_TRUE(said("Invoice F-9 partly paid (Stripe payout of 2026-10-31, 40 %)"));
    auto parts = income.parts(invoice.id);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].totalMinor, 40000);
    EXPECT_EQ(parts[0].paymentDate, day("2026-10-31"));
    // With the first part the invoice's own document is rejected; from here the parts carry the
    // income.
    EXPECT_EQ(books.document(*invoice.documentId).status, DocumentRecord::Status::rejected);

    const auto second = payout_books::payout(books, 60000, Currency::eur(), day("2026-11-01"));
    // The remaining 60000 complete the invoice. The second payment still becomes a part, because
    // the first one did, and the paid date is that of the last payout.
    income.match(second.id, invoice.id, std::nullopt, false, now(1));
    EXPECT_TRUE(said("Invoice F-9 marked paid (Stripe payout of 2026-11-01)"));
    parts = income.parts(invoice.id);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1].totalMinor, 60000);
    EXPECT_EQ(income_books::invoice(books, invoice.id).paidDate, day("2026-11-01"));

    // A first payout that pays all leaves the booking to the invoice's document.
    const auto whole = payout_books::invoice(books, "F-10", eur(5000));
    const auto all = payout_books::payout(books, 5000, Currency::eur(), std::nullopt);
    income.match(all.id, whole.id, std::nullopt, false, now(2));
    EXPECT_TRUE(income.parts(whole.id).empty());
    // Without period_to the invoice is paid on period_from; the label ends with "of ".
    EXPECT_EQ(income_books::invoice(books, whole.id).paidDate, day("2026-10-01"));
    EXPECT_EQ(income_books::summaries(books).back(),
              "Invoice F-10 marked paid (Stripe payout of )");
}

TEST(PayoutMatching, across_currencies_the_shortfall_is_booked_as_a_fee_and_taken_back) {
    Books books;
    payout_books::rate(books, Currency::eur(), Currency::usd(), "1.10");
    Income income(books.store());
    const auto invoice = payout_books::invoice(books, "F-9", eur(100000));
    // The payout's statement already shows fees of 500, so the test can tell an added fee from a
    // replaced one.
    const auto statement = books.add(
        [](DocumentRecord& d) {
            d.currency = Currency::usd();
            d.netMinor = 500;
            d.vatMinor = std::nullopt;
            d.totalMinor = 500;
        },
        DocumentRecord::Kind::payout);
    const auto payout = payout_books::payout(books, 107000, Currency::usd(), day("2026-10-31"),
                                             [&](PayoutRecord& p) { p.documentId = statement; });

    // At 1.10 the due of 100000 euro cents is 110000 US cents. The payout of 107000 is 3000 short,
    // which is within 3 percent (3300), so the invoice is paid in full and the 3000 become the
    // conversion fee.
    const auto row = income.match(payout.id, invoice.id, std::nullopt, true, now());
    EXPECT_EQ(row.amountMinor, 107000);
    EXPECT_EQ(row.invoiceAmountMinor, 100000);
    EXPECT_EQ(row.conversionFeeMinor, 3000);
    EXPECT_EQ(income_books::invoice(books, invoice.id).status, Status::paid);
    auto document = books.document(statement);
    // The fee is added to the 500 already there, in net and total alike, and the missing VAT
    // becomes 0.
    EXPECT_EQ(document.netMinor, 3500);
    EXPECT_EQ(document.vatMinor, 0);
    EXPECT_EQ(document.totalMinor, 3500);
    // Fetches the rows that no later one has superseded, so a size of 1 shows that a field has a
    // single current value.
    const auto currentField = [&](const char* name) {
        return books.read([&](Connection& connection) {
            return Record::fetchAll<FieldRecord>(
                connection, {.where = "document_id = ? AND name = ? AND superseded_by IS NULL",
                             .arguments = {statement, std::string(name)}});
        });
    };
    ASSERT_EQ(currentField("total").size(), 1u);
    EXPECT_EQ(currentField("total")[0].valueText, "35.00");
    EXPECT_EQ(currentField("net")[0].valueMinor, 3500);
    EXPECT_EQ(currentField("net")[0].method, FieldRecord::Method::user);
    const auto summaries = income_books::summaries(books);
    // The fee change is recorded before the match itself, so its event is the last but one.
    EXPECT_EQ(
        summaries[summaries.size() - 2],
        "Fees changed from $5.00 to $35.00: conversion difference of invoice F-9 booked as fee");

    income.unmatch(payout.id, invoice.id, now(1));
    document = books.document(statement);
    EXPECT_EQ(document.totalMinor, 500);
    EXPECT_EQ(currentField("total")[0].valueMinor, 500);
    // One row from booking the fee and one from taking it back: a change adds a field row and
    // supersedes the older one, so the history stays readable.
    EXPECT_EQ(count(books, "SELECT count(*) FROM field WHERE document_id = ? AND name = 'total'",
                    {statement}),
              2);
    const auto after = income_books::summaries(books);
    // Unmatching keeps the same order of events: first the fee, then the match.
    EXPECT_EQ(after[after.size() - 2],
              "Fees changed from $35.00 to $5.00: conversion difference of invoice F-9 taken back");
    EXPECT_EQ(after.back(), "Invoice F-9 unmatched from a payout");
    EXPECT_EQ(income_books::invoice(books, invoice.id).status, Status::sent);
    EXPECT_EQ(income_books::invoice(books, invoice.id).paidDate, std::nullopt);
    EXPECT_EQ(count(books, "SELECT count(*) FROM payout_match"), 0);

    // A fee on a document frozen since cannot be taken back: nothing moves.
    income.match(payout.id, invoice.id, std::nullopt, true, now(2));
    // The match just above has booked the 3000 again, so there is a fee to take back when the
    // document is frozen.
    books.sql("UPDATE document SET frozen = 1 WHERE id = ?", {statement});
    EXPECT_EQ(income_books::failureOf([&] { income.unmatch(payout.id, invoice.id, now(3)); })
                  .errorCase(),
              Income::Failure::Case::closed);
    // The refusal comes as a whole: the match row stays and the document keeps its 3500, so the
    // two still agree.
    EXPECT_EQ(count(books, "SELECT count(*) FROM payout_match"), 1);
    EXPECT_EQ(books.document(statement).totalMinor, 3500);
    // Thawed, the document lets the same call through, which leaves the full due open for the part
    // payment below.
    books.sql("UPDATE document SET frozen = 0 WHERE id = ?", {statement});
    income.unmatch(payout.id, invoice.id, now(3));

    // In part: the invoice is paid in proportion to the converted due; no fee.
    const auto part = payout_books::payout(books, 55000, Currency::usd());
    const auto partRow = income.match(part.id, invoice.id, std::nullopt, true, now(2));
    // 55000 of 110000 US cents is half of the due, so half of the 100000 euro cents is credited.
    EXPECT_EQ(partRow.invoiceAmountMinor, 50000);
    EXPECT_EQ(partRow.conversionFeeMinor, std::nullopt);
    EXPECT_EQ(income_books::invoice(books, invoice.id).status, Status::sent);
}

TEST(PayoutMatching, across_currencies_a_payment_within_three_percent_of_the_due_is_in_full) {
    struct Case {
        std::int64_t given; // US cents against a due of 110,000
        bool full;
        std::int64_t invoiceAmount;
    };
    // The limit is 110000 - 3300 = 106700, and that value itself still counts as in full. One cent
    // less is a part, credited at 106699 / 1.10, about 96999 euro cents. Paying 120000 credits no
    // more than the due.
    for (const auto& c : {Case{106700, true, 100000}, Case{106699, false, 96999},
                          Case{110000, true, 100000}, Case{120000, true, 100000}}) {
        Books books;
        payout_books::rate(books, Currency::eur(), Currency::usd(), "1.10");
        Income income(books.store());
        const auto invoice = payout_books::invoice(books, "F-9", eur(100000));
        const auto payout = payout_books::payout(books, c.given, Currency::usd());
        const auto row = income.match(payout.id, invoice.id, c.given, true, now());
        EXPECT_EQ(row.invoiceAmountMinor, c.invoiceAmount) << c.given;
        EXPECT_EQ(income_books::invoice(books, invoice.id).status,
                  c.full ? Status::paid : Status::sent)
            << c.given;
        // Without a document to book it on, no fee is recorded.
        EXPECT_EQ(row.conversionFeeMinor, std::nullopt);
    }
}

TEST(PayoutMatching, refusals_change_nothing) {
    Books books;
    Income income(books.store());
    const auto invoice = payout_books::invoice(books, "F-9", eur(100000));
    // Both ends of the payout's period are cleared, so there is no day to take as the payment
    // date. There is no rate either, but the missing date is what gets reported.
    const auto dollars = payout_books::payout(books, 1000, Currency::usd(), std::nullopt,
                                              [](PayoutRecord& p) { p.periodFrom.reset(); });
    EXPECT_EQ(ledger_books::ledgerErrorOf([&] {
                  income.match(dollars.id, invoice.id, std::nullopt, false, now());
              }).errorCase(),
              LedgerError::Case::missingDate);
    // This payout has a date, so the missing rate is now the reason for the refusal.
    const auto unrated = payout_books::payout(books, 1000, Currency::usd());
    EXPECT_EQ(ledger_books::ledgerErrorOf([&] {
                  income.match(unrated.id, invoice.id, std::nullopt, false, now());
              }).errorCase(),
              LedgerError::Case::rateMissing);
    EXPECT_EQ(income_books::failureOf(
                  [&] { income.match("no-such-payout", invoice.id, std::nullopt, false, now()); }),
              Income::Failure::notFound());

    // The same pair twice: a sentence, and the first match as it was.
    const auto payout = payout_books::payout(books, 40000);
    const auto first = income.match(payout.id, invoice.id, std::nullopt, false, now());
    // Counted after the first match, so that the refused second one can be shown to add no event.
    const auto events = books.events().size();
    const auto failure = income_books::failureOf(
        [&] { income.match(payout.id, invoice.id, std::nullopt, false, now(1)); });
    // The failure names the invoice by its number and the payout by provider and last day, since
    // its description is shown as a sentence.
    EXPECT_EQ(failure, Income::Failure::alreadyMatched("F-9", "the Stripe payout of 2026-10-31"));
    EXPECT_EQ(failure.description(),
              "Invoice F-9 is already matched to the Stripe payout of 2026-10-31.");
    EXPECT_EQ(books.events().size(), events);
    // The list still holds a single entry with the first amount; the refused call neither doubled
    // nor replaced it.
    EXPECT_EQ(income.matches(payout.id),
              (std::vector<Income::PaidInvoice>{
                  {income_books::invoice(books, invoice.id), first.amountMinor, std::nullopt}}));
}

TEST(PayoutMatching, lists_leave_out_rows_whose_payout_or_invoice_is_gone) {
    Books books;
    Income income(books.store());
    const auto invoice = payout_books::invoice(books, "F-9", eur(100000));
    const auto kept = payout_books::payout(books, 30000);
    const auto gone = payout_books::payout(books, 20000);
    income.match(kept.id, invoice.id, std::nullopt, false, now());
    income.match(gone.id, invoice.id, std::nullopt, false, now());
    books.store().writer().writeWithoutTransaction([&](Connection& connection) {
        connection.execute("PRAGMA foreign_keys = OFF");
        connection.execute("DELETE FROM payout WHERE id = ?", {gone.id});
        connection.execute("PRAGMA foreign_keys = ON");
    });
    // The orphaned 20000 are left out, while the payment of `kept` is still listed.
    EXPECT_EQ(income.payments(invoice.id), (std::vector<Income::Payment>{{kept, 30000}}));
    EXPECT_EQ(income.matches(kept.id).size(), 1u);
    // An unmatch without a match row still sends a paid invoice back.
    income.unmatch("no-such-payout", invoice.id, now(1));
    // The event is written even though no match was removed.
    EXPECT_EQ(income_books::summaries(books).back(), "Invoice F-9 unmatched from a payout");
}

} // namespace payout_matching_test
} // namespace rz
