/*
 * Checks the texts of a row in the invoice list and the count line above the rows. Items come from
 * the sample model together with the model's today, on which the overdue pill depends. Rarer
 * states are made on copies of those items, and the last test also switches the interface
 * language.
 */
#include "Income/InvoiceListTexts.h"

#include "Income/IncomeFacet.h"
#include "IncomeScreenFixture.h"

namespace rz {
namespace income_screen_test {

using InvoiceListRows = IncomeScreenFixture;

// The subtitle follows the status: the paid day for a paid invoice, "voided" for a void one, the
// due day for the others that have one. 013 is sent, yet its pill shows the share paid: $1,200 of
// $3,000 is 40 %.
TEST_F(InvoiceListRows, EveryStatusShowsItsRow) {
    struct Case {
        const char* number;
        const char* client;
        const char* subtitle;
        const char* amount;
        bool isVoid;
        const char* issued;
        const char* ledger;
        const char* pill;
    };
    const Case cases[] = {
        {"INV-2026-017", "Orbital Labs Inc.", "INV-2026-017 · due 20\u00A0Dec", "$2,400.00", false,
         "20\u00A0Nov", "", "Draft"},
        {"INV-2026-013", "Orbital Labs Inc.", "INV-2026-013 · due 19\u00A0Nov", "$3,000.00", false,
         "20\u00A0Oct", "", "Paid 40 %"},
        {"INV-2026-015", "Atlas Design Studio SARL", "INV-2026-015 · paid 31\u00A0Oct", "€1,800.00",
         false, "12\u00A0Oct", "", "Paid"},
        {"INV-2026-016", "Maison Kenza", "INV-2026-016 · due 21\u00A0Oct", "9,600.00\u00A0MAD",
         false, "1\u00A0Oct", "", "Overdue · 13 days"},
        {"INV-2026-012", "Maison Kenza", "INV-2026-012 · voided", "1,200.00\u00A0MAD", true,
         "15\u00A0Sep", "", "Void"},
        // The sample's own invoice, approved: its document's ledger number.
        {"SB-2026-014", "Northwind Trading SARL", "SB-2026-014", "21,600.00\u00A0MAD", false,
         "5\u00A0Oct", "2026-10-004", "Sent"},
    };
    // For 016, due on 21 October, today being 3 November gives the 13 days in its pill.
    const LocalDate today = model().today();
    for (const Case& c : cases) {
        const auto row = InvoiceListTexts::row(item(c.number), today);
        EXPECT_EQ(row.client, u(c.client)) << c.number;
        EXPECT_EQ(row.subtitle, u(c.subtitle)) << c.number;
        EXPECT_EQ(row.amount, u(c.amount)) << c.number;
        EXPECT_EQ(row.isVoid, c.isVoid) << c.number;
        EXPECT_EQ(row.issued, u(c.issued)) << c.number;
        EXPECT_EQ(row.ledger, u(c.ledger)) << c.number;
        EXPECT_EQ(row.pill.text, u(c.pill)) << c.number;
    }
}

TEST_F(InvoiceListRows, PaidWithoutADayAndNoAmountShowLess) {
    InvoiceItem paid = item("INV-2026-015");
    // The paid day is dropped together with its word. The due date does not take its place, since
    // the invoice is no longer waiting for money.
    paid.invoice.paidDate.reset();
    EXPECT_EQ(InvoiceListTexts::subtitle(paid), u("INV-2026-015"));
    InvoiceItem bare = item("INV-2026-013");
    // The total is still set, but an amount without a currency is shown as a dash, not as a bare
    // number.
    bare.invoice.currency.reset();
    bare.invoice.dueDate.reset();
    EXPECT_EQ(InvoiceListTexts::subtitle(bare), u("INV-2026-013"));
    EXPECT_EQ(InvoiceListTexts::row(bare, model().today()).amount, u("—"));
}

TEST_F(InvoiceListRows, ADocumentInReviewShowsSoAndNoneShowsNothing) {
    InvoiceItem invoice = item("SB-2026-014");
    // A ledger number would be shown in place of the review state, so it is removed first.
    invoice.document->ledgerNo.reset();
    invoice.document->status = DocumentRecord::Status::needsReview;
    EXPECT_EQ(InvoiceListTexts::ledgerLine(invoice), u("in review"));
    // Rejected and without a number: the row has nothing to refer to and leaves the line empty.
    invoice.document->status = DocumentRecord::Status::rejected;
    EXPECT_EQ(InvoiceListTexts::ledgerLine(invoice), QString());
    invoice.document.reset();
    EXPECT_EQ(InvoiceListTexts::ledgerLine(invoice), QString());
}

TEST_F(InvoiceListRows, TheCountLineNamesTheOpenOnesOnlyWhenThereAreAny) {
    // Sent: 013 and the sample's 014; overdue: 016.
    EXPECT_EQ(InvoiceListTexts::countLine(model().income().invoices()), u("6 · 3 open"));
    // A void, a paid and a draft invoice: none of them counts as open, so the line is the bare
    // total, without "0 open".
    std::vector<InvoiceItem> settled;
    for (const char* number : {"INV-2026-012", "INV-2026-015", "INV-2026-017"})
        settled.push_back(item(number));
    EXPECT_EQ(InvoiceListTexts::countLine(settled), u("3"));
    // The words follow the interface language when the line is built, so the same list now reads
    // in French. The fixture's TearDown sets English again for the next test.
    Interface::setLocale([] { return std::string("fr"); });
    EXPECT_EQ(InvoiceListTexts::countLine(model().income().invoices()), u("6 · 3 en attente"));
}

} // namespace income_screen_test
} // namespace rz
