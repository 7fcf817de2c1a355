// The records of issued invoices, payouts and the matches between them.
#include "MigratedStore.h"
#include "records/IssuedInvoiceRecord.h"
#include "records/PayoutMatchRecord.h"
#include "records/PayoutRecord.h"

namespace rz {
namespace income_records_test {

using record_test::at;
using record_test::day;
using record_test::expectRawTexts;
using Status = IssuedInvoiceRecord::Status;
using Provider = PayoutRecord::Provider;

using IncomeRecordsTest = record_test::MigratedStore;

// Fills the optional columns except the paid date, which the round trip sets later. The amounts
// agree: 100000 net and 20000 VAT make 120000. Contact k1 is not one of the seeded rows, so a test
// has to insert it before it stores this invoice.
IssuedInvoiceRecord sentInvoice() {
    IssuedInvoiceRecord invoice =
        IssuedInvoiceRecord::create("i1", "e1", "F-2025-007", Status::draft);
    invoice.clientContactId = "k1";
    invoice.issueDate = day("2025-02-01");
    invoice.dueDate = day("2025-03-03");
    invoice.currency = Currency::eur();
    invoice.netMinor = 100000;
    invoice.vatMinor = 20000;
    invoice.totalMinor = 120000;
    // Replaces the draft status given to create(), so the stored text has to come from the member
    // as it is at the insert.
    invoice.status = Status::sent;
    invoice.documentId = "d1";
    invoice.categoryId = "c1";
    invoice.sentDate = day("2025-02-02");
    invoice.reminderLastAt = at(2025, 3, 10, 8, 0, 0);
    return invoice;
}

TEST_F(IncomeRecordsTest, a_new_invoice_is_stored_with_nulls_beside_its_number_and_status) {
    const auto invoice = IssuedInvoiceRecord::create("i1", "e1", "F-2025-007", Status::draft);
    write([&](Connection& db) { Record::insert(db, invoice); });
    EXPECT_EQ(fetch(invoice), invoice);
    EXPECT_EQ(valueOf("SELECT status FROM issued_invoice"), DatabaseValue("draft"));
    const auto& layout = detail::layoutOf<IssuedInvoiceRecord>();
    // The columns are taken from the record's layout, where `columns` and `optionalColumns` share
    // an index, so an optional column added later is checked without a change here. The query
    // needs no WHERE because the table holds one row, and valueOf() fails on any other number.
    for (std::size_t i = 0; i < layout.columns.size(); ++i) {
        if (layout.optionalColumns[i]) {
            EXPECT_EQ(valueOf("SELECT " + layout.columns[i] + " FROM issued_invoice"),
                      DatabaseValue())
                << layout.columns[i];
        }
    }
}

TEST_F(IncomeRecordsTest, invoices_payouts_and_matches_round_trip) {
    store_.run("INSERT INTO contact (id, entity_id, name, role) VALUES ('k1', 'e1', 'Client', "
               "'client')");
    const IssuedInvoiceRecord invoice = sentInvoice();
    IssuedInvoiceRecord paid = invoice;
    paid.status = Status::paid;
    paid.paidDate = day("2025-03-12");
    // The update goes both ways at once: the paid date turns from NULL to a value and the reminder
    // from a value to NULL.
    paid.reminderLastAt.reset();
    expectRoundTrip(invoice, paid);

    PayoutRecord payout = PayoutRecord::create("po1", "e1", Provider::stripe);
    // The payout is inserted with its optional columns empty and filled by the update, the reverse
    // of the match below. Its figures agree: 120000 less 1830 in fees leaves 118170.
    PayoutRecord filled = payout;
    filled.documentId = "d2";
    filled.periodFrom = day("2025-03-01");
    filled.periodTo = day("2025-03-07");
    filled.grossMinor = 120000;
    filled.feesMinor = 1830;
    filled.netMinor = 118170;
    filled.currency = Currency::eur();
    filled.reference = "po_1Ox2";
    expectRoundTrip(payout, filled);

    // Both ends of the match, po1 and i1, were stored by the round trips above, so this has to
    // come after them.
    const PayoutMatchRecord match{"po1", "i1", 118170, 120000, Currency::eur(), 1830};
    PayoutMatchRecord withoutInvoiceAmount = match;
    withoutInvoiceAmount.invoiceAmountMinor.reset();
    withoutInvoiceAmount.invoiceCurrency.reset();
    withoutInvoiceAmount.conversionFeeMinor.reset();
    expectRoundTrip(match, withoutInvoiceAmount);
    // The update above kept the key, so the row for po1 and i1 is still there. A second insert of
    // that pair is refused although the amounts now differ.
    EXPECT_FALSE(refusal([&](Connection& db) { Record::insert(db, match); }).empty())
        << "a payout pays an invoice once";

    // From here on nothing is written: each value stands in for the column in a SELECT on the
    // stored row.
    EXPECT_EQ(readWithColumnValue(invoice, "status", "overdue")->status, Status::overdue);
    EXPECT_EQ(readWithColumnValue(invoice, "status", "void")->status, Status::void_);
    expectDecodingFailure(invoice, "status", "Overdue");
    expectDecodingFailure(invoice, "number", DatabaseValue());
    // A currency must be a known code. EURO fails here, and so does XYZ below, which has the right
    // length.
    expectDecodingFailure(invoice, "currency", "EURO");
    EXPECT_EQ(readWithColumnValue(filled, "provider", "paypal")->provider, Provider::paypal);
    expectDecodingFailure(filled, "provider", "PayPal");
    expectDecodingFailure(filled, "period_to", "2025-03");
    expectDecodingFailure(match, "amount_minor", DatabaseValue());
    expectDecodingFailure(match, "invoice_currency", "XYZ");
}

TEST(IncomeAmounts, are_money_only_with_both_minor_units_and_a_currency) {
    IssuedInvoiceRecord invoice = IssuedInvoiceRecord::create("i1", "e1", "F-1", Status::draft);
    invoice.totalMinor = 12345;
    EXPECT_FALSE(invoice.total().has_value());
    invoice.currency = Currency::eur();
    ASSERT_TRUE(invoice.total().has_value());
    // 12345 minor units of a currency with two decimals print as 123.45.
    EXPECT_EQ(invoice.total()->plainString(), "123.45");
    // With the currency still set, a missing amount alone is enough to give no money.
    invoice.totalMinor.reset();
    EXPECT_FALSE(invoice.total().has_value());

    PayoutRecord payout = PayoutRecord::create("po1", "e1", Provider::bank);
    // The amount is passed in, but the currency comes from the payout, so 500 means nothing until
    // one is set.
    EXPECT_FALSE(payout.money(500).has_value());
    payout.currency = Currency::mad();
    EXPECT_EQ(payout.money(500), (Money{500, Currency::mad()}));
    EXPECT_FALSE(payout.money(std::nullopt).has_value());
}

TEST(IncomeRecordEnumerations, statuses_and_providers_have_their_raw_texts_in_order) {
    expectRawTexts<Status>({{Status::draft, "draft"},
                            {Status::sent, "sent"},
                            {Status::paid, "paid"},
                            {Status::overdue, "overdue"},
                            {Status::void_, "void"}});
    expectRawTexts<Provider>({{Provider::stripe, "stripe"},
                              {Provider::paypal, "paypal"},
                              {Provider::bank, "bank"},
                              {Provider::other, "other"}});
}

} // namespace income_records_test
} // namespace rz
