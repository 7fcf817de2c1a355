/*
 * Checks how the data of an e-invoice becomes the texts and tables of a printable sheet. The tests
 * take the parts in turn: title, amounts, facts, line table, totals and paper size, and finally a
 * PDF made from an invoice with no data. A rule that runs through them is that absent data leaves
 * out its row, cell or table instead of showing a placeholder. Amounts depend on whether the
 * currency is known, so the same number is tried with and without one.
 */
#include "bundle/EInvoiceSheet.h"

#include "bundle/Composer.h"

#include <gtest/gtest.h>

namespace rz {
namespace e_invoice_sheet_test {

using Rows = std::vector<std::vector<std::string>>;

// The optional is dereferenced without a check, so the text must be a valid decimal; the same
// holds for the ISO dates in the helper below.
Decimal number(std::string_view text) {
    return *Decimal::fromText(text);
}

LocalDate date(std::string_view text) {
    return *LocalDate::fromIso(text);
}

// The kind must be exactly "credit_note" to give a credit note: "credit" still gives "Invoice 7".
// Without a number the title is the bare word, with no space after it.
TEST(EInvoiceSheet, titles_name_credit_notes_and_numbers) {
    EInvoice credit;
    credit.kind = "credit_note";
    credit.number = "CN-7";
    EXPECT_EQ(EInvoiceSheet::title(credit), "Credit note CN-7");
    EInvoice invoice;
    EXPECT_EQ(EInvoiceSheet::title(invoice), "Invoice");
    invoice.kind = "credit";
    invoice.number = "7";
    EXPECT_EQ(EInvoiceSheet::title(invoice), "Invoice 7");
}

// Amounts are rounded to the decimals of the currency, while unit prices are padded to them but
// not cut. With EUR, 0.125 is 0.12 as an amount, because a tie goes to the even digit, and stays
// 0.125 as a price.
TEST(EInvoiceSheet, amounts_and_unit_prices_keep_the_currency_decimals_without_grouping) {
    const auto eur = Currency::fromCode("EUR");
    const auto jpy = Currency::fromCode("JPY");
    struct Case {
        const char* value;
        std::optional<Currency> currency;
        const char* amount;
        const char* price;
    };
    // Without a currency the number keeps its own decimals, and JPY has none, so 1500.00 becomes
    // 1500. The sixteen-digit value comes out without the two EUR decimals, both as an amount and
    // as a price.
    for (const Case& each : {
             Case{"1234.5", eur, "1234.50", "1234.50"},
             Case{"12.5", eur, "12.50", "12.50"},
             Case{"0.125", eur, "0.12", "0.125"}, // half-even for amounts; prices stay exact
             Case{"-3", eur, "-3.00", "-3.00"},
             Case{"1234.5", std::nullopt, "1234.5", "1234.5"},
             Case{"1500.00", jpy, "1500", "1500"},
             Case{"9000000000000000", eur, "9000000000000000", "9000000000000000"},
         }) {
        SCOPED_TRACE(each.value);
        EXPECT_EQ(EInvoiceSheet::amount(number(each.value), each.currency), each.amount);
        EXPECT_EQ(EInvoiceSheet::price(number(each.value), each.currency), each.price);
    }
    // An absent price is an empty text, not a zero, so a free item and an unknown price look
    // different.
    EXPECT_EQ(EInvoiceSheet::price(std::nullopt, eur), "");
}

TEST(EInvoiceSheet, facts_are_shown_only_when_present_and_periods_need_both_ends) {
    EInvoice invoice;
    invoice.number = "A-1";
    invoice.issueDate = date("2026-03-01");
    // The period has just its start at this point, so no Period row may appear in the first list.
    invoice.periodFrom = date("2026-02-01");
    invoice.currency = "EUR";
    invoice.iban = "DE02 1203 0000 0000 2020 51";
    using Facts = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(EInvoiceSheet::facts(invoice), (Facts{{"Invoice number", "A-1"},
                                                    {"Invoice date", "2026-03-01"},
                                                    {"Currency", "EUR"},
                                                    {"IBAN", "DE02 1203 0000 0000 2020 51"}}));
    // With the end present the row appears, as "2026-02-01 to 2026-02-28". The rows keep the order
    // of the sheet whatever is filled in: Period stands after the due date and before the client.
    invoice.periodTo = date("2026-02-28");
    invoice.dueDate = date("2026-03-31");
    invoice.buyerName = "Client";
    invoice.buyerVATNumber = "FR1";
    invoice.paymentTerms = "30 days";
    EXPECT_EQ(EInvoiceSheet::facts(invoice), (Facts{{"Invoice number", "A-1"},
                                                    {"Invoice date", "2026-03-01"},
                                                    {"Due date", "2026-03-31"},
                                                    {"Period", "2026-02-01 to 2026-02-28"},
                                                    {"Bill to", "Client"},
                                                    {"Client VAT number", "FR1"},
                                                    {"Currency", "EUR"},
                                                    {"Payment terms", "30 days"},
                                                    {"IBAN", "DE02 1203 0000 0000 2020 51"}}));
}

TEST(EInvoiceSheet, lines_leave_absent_cells_empty) {
    EInvoice invoice;
    // No lines means no table at all, rather than a table with headers alone.
    EXPECT_EQ(EInvoiceSheet::lines(invoice), std::nullopt);
    invoice.currency = "EUR";
    // The first line has all five cells and the second just a description. The unit price stays at
    // 0.125 while the net is padded to 12.50.
    invoice.lines = {{"Design", "2", number("0.125"), number("12.5"), "20"},
                     {"Travel", std::nullopt, std::nullopt, std::nullopt, std::nullopt}};
    const auto table = EInvoiceSheet::lines(invoice);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->title, "Lines");
    EXPECT_EQ(table->headers,
              (std::vector<std::string>{"Description", "Qty", "Unit price", "VAT %", "Net"}));
    // The widths add up to 100: 46 + 9 + 15 + 10 + 20.
    EXPECT_EQ(table->widths, (std::vector<double>{46, 9, 15, 10, 20}));
    // A missing VAT rate leaves its cell empty; the percent sign is added just when there is a
    // rate.
    EXPECT_EQ(table->rows,
              (Rows{{"Design", "2", "0.125", "20 %", "12.50"}, {"Travel", "", "", "", ""}}));
    EXPECT_EQ(table->boldLastRows, 0);
}

TEST(EInvoiceSheet, totals_end_in_bold_total_and_amount_due_rows) {
    // Net 1000 and VAT 234.5 are the same in all cases and add up to the total of 1234.5. The
    // cases vary the currency, the total, the amount due and the rates.
    const auto totals = [](std::optional<std::string> currency, std::optional<Decimal> total,
                           std::optional<Decimal> due, std::vector<std::string> rates) {
        EInvoice invoice;
        invoice.currency = std::move(currency);
        invoice.net = number("1000");
        invoice.vat = number("234.5");
        invoice.rates = std::move(rates);
        invoice.total = total;
        invoice.amountDue = due;
        return EInvoiceSheet::totals(invoice);
    };
    struct Case {
        const char* name;
        std::optional<CoverSheetContent::Table> table;
        Rows rows;
        std::int64_t bold;
    };
    // Due and total are compared by value, so 1234.5 and 1234.50 are equal and give no due row. A
    // single rate is named in the VAT label; two rates or none leave it out. XYZ still labels the
    // total, but its amounts keep their own decimals. The bold count is 1 for a total, 2 when a
    // differing due row follows it, and 0 when there is no total.
    for (const Case& each : {
             Case{
                 "due equals total",
                 totals("EUR", number("1234.5"), number("1234.50"), {"19"}),
                 {{"Total net", "1000.00"}, {"Total VAT 19 %", "234.50"}, {"Total EUR", "1234.50"}},
                 1},
             Case{"due differs",
                  totals("EUR", number("1234.5"), number("1000"), {"19", "7"}),
                  {{"Total net", "1000.00"},
                   {"Total VAT", "234.50"},
                   {"Total EUR", "1234.50"},
                   {"Amount due", "1000.00"}},
                  2},
             Case{"unknown currency",
                  totals("XYZ", number("1234.5"), std::nullopt, {}),
                  {{"Total net", "1000"}, {"Total VAT", "234.5"}, {"Total XYZ", "1234.5"}},
                  1},
             Case{"due without total",
                  totals(std::nullopt, std::nullopt, number("50"), {}),
                  {{"Total net", "1000"}, {"Total VAT", "234.5"}, {"Amount due", "50"}},
                  0},
         }) {
        SCOPED_TRACE(each.name);
        // Stops here when there is no table, because the next lines dereference it.
        ASSERT_TRUE(each.table);
        EXPECT_EQ(each.table->title, "Totals");
        EXPECT_EQ(each.table->headers, (std::vector<std::string>{"", "Amount"}));
        EXPECT_EQ(each.table->rows, each.rows);
        EXPECT_EQ(each.table->boldLastRows, each.bold);
    }
    EXPECT_EQ(EInvoiceSheet::totals(EInvoice{}), std::nullopt);
}

TEST(EInvoiceSheet, businesses_in_north_america_get_letter_paper) {
    for (const char* country : {"US", "CA", "MX"}) {
        EXPECT_EQ(EInvoiceSheet::paper(country), EInvoiceSheet::Paper::letter) << country;
    }
    // The country code is compared with its case: "us" gets A4, as do an empty code and the other
    // countries tried here.
    for (const char* country : {"FR", "DE", "MA", "us", ""}) {
        EXPECT_EQ(EInvoiceSheet::paper(country), EInvoiceSheet::Paper::a4) << country;
    }
}

// Data may be missing entirely, and the sheet is still a PDF, known by its first five bytes.
TEST(EInvoiceSheet, an_e_invoice_without_anything_still_gets_a_sheet) {
    const std::vector<std::uint8_t> bytes =
        EInvoiceSheet::pdf(EInvoice{}, "empty.xml", EInvoiceSheet::Paper::a4);
    // Must stop the test on a short result, since the next line reads five bytes from the start.
    ASSERT_GT(bytes.size(), 5u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "%PDF-");
}

} // namespace e_invoice_sheet_test
} // namespace rz
