/*
 * Checks the texts of the invoice detail: its values, ledger reference, notes, payments and file
 * caption. The functions are called with an item from the sample model and, where needed, today's
 * date or the lists they look things up in. Edge cases are made by copying an item and clearing or
 * changing fields of the copy, so the model itself is not altered. The ledger value is worked out
 * first and then passed in to build the value lines.
 */
#include "Income/InvoiceDetailTexts.h"

#include "Email/EmailFacet.h"
#include "Income/IncomeFacet.h"
#include "IncomeScreenFixture.h"

#include <map>

namespace rz {
namespace income_screen_test {

using InvoiceDetailValues = IncomeScreenFixture;

// Turns the lines into a map so that a check does not depend on their order. Reading a missing key
// with [] gives an empty string and adds the key, so presence has to be asked with contains()
// before that key is read.
std::map<QString, QString> valuesByKey(const std::vector<InvoiceDetailTexts::ValueLine>& lines) {
    std::map<QString, QString> byKey;
    for (const auto& line : lines)
        byKey[line.key] = line.value;
    // A key that came twice would keep its last value here, so this helper cannot reveal
    // duplicates.
    return byKey;
}

// The paid line follows the status and the payments: a date when paid, a percentage when paid in
// part, otherwise "Not yet". For 013, $1,200 of $3,000 gives 40 %.
TEST_F(InvoiceDetailValues, ValuesOfEachStatus) {
    struct Case {
        const char* number;
        const char* client;
        const char* dates;
        const char* net;
        const char* vat;
        const char* total;
        const char* sent;
        const char* paid;
    };
    // Each date is kept whole (no-break spaces); only the separator breaks.
    const Case cases[] = {
        {"INV-2026-015", "Atlas Design Studio SARL · billing@atlas-design.example",
         "12\u00A0Oct\u00A02026 · 26\u00A0Oct\u00A02026", "€1,500.00", "€300.00", "€1,800.00",
         "12\u00A0Oct\u00A02026", "31\u00A0Oct\u00A02026"},
        {"INV-2026-013", "Orbital Labs Inc. · ap@orbital.example",
         "20\u00A0Oct\u00A02026 · 19\u00A0Nov\u00A02026", "$3,000.00", "$0.00", "$3,000.00",
         "20\u00A0Oct\u00A02026", "Partly paid · 40 %"},
        // A client without an e-mail is named alone; MAD in the English form.
        {"INV-2026-016", "Maison Kenza", "1\u00A0Oct\u00A02026 · 21\u00A0Oct\u00A02026",
         "8,000.00\u00A0MAD", "1,600.00\u00A0MAD", "9,600.00\u00A0MAD", "1\u00A0Oct\u00A02026",
         "Not yet"},
        {"INV-2026-017", "Orbital Labs Inc. · ap@orbital.example",
         "20\u00A0Nov\u00A02026 · 20\u00A0Dec\u00A02026", "$2,400.00", "$0.00", "$2,400.00",
         "Not yet", "Not yet"},
    };
    for (const Case& c : cases) {
        const InvoiceItem& invoice = item(c.number);
        // The empty second argument means no parts: the invoice was not booked in several
        // documents.
        const auto ledger = InvoiceDetailTexts::ledgerValue(invoice, {});
        auto values = valuesByKey(InvoiceDetailTexts::values(
            invoice, ledger, model().emails().emailTemplates(), model().today()));
        EXPECT_EQ(values[u("client")], u(c.client)) << c.number;
        // The client's language and the reminder depend on a client contact, which all four
        // invoices have, even the one without an e-mail.
        EXPECT_TRUE(values.contains(u("writesIn")) && values.contains(u("reminder"))) << c.number;
        EXPECT_EQ(values[u("number")], u(c.number));
        EXPECT_EQ(values[u("dates")], u(c.dates)) << c.number;
        EXPECT_EQ(values[u("net")], u(c.net)) << c.number;
        EXPECT_EQ(values[u("vat")], u(c.vat)) << c.number;
        EXPECT_EQ(values[u("total")], u(c.total)) << c.number;
        EXPECT_EQ(values[u("sent")], u(c.sent)) << c.number;
        EXPECT_EQ(values[u("paid")], u(c.paid)) << c.number;
        // None of them has a document.
        EXPECT_EQ(values[u("ledger")], u("—")) << c.number;
        EXPECT_EQ(InvoiceDetailTexts::caption(invoice).name, "recorded by hand") << c.number;
    }
}

TEST_F(InvoiceDetailValues, WithoutAClientContactOrACurrency) {
    // A copy, because item() returns a reference into the model's own list.
    InvoiceItem invoice = item("INV-2026-016");
    invoice.invoice.clientContactId.reset();
    // The amounts stay in the record, but without a currency they cannot be written, so net, VAT
    // and total all become a dash.
    invoice.invoice.currency.reset();
    invoice.invoice.issueDate.reset();
    invoice.invoice.dueDate.reset();
    invoice.invoice.sentDate.reset();
    const auto lines = InvoiceDetailTexts::values(invoice, {u("—"), false, {}}, {}, model().today());
    auto values = valuesByKey(lines);
    // Without a contact these two lines are left out altogether, unlike the dates and amounts,
    // which keep their line and show a dash.
    EXPECT_FALSE(values.contains(u("writesIn")) || values.contains(u("reminder")));
    for (const char* key : {"dates", "net", "vat", "total", "sent"})
        EXPECT_EQ(values[u(key)], u("—")) << key;
    // The headline keeps its comma and puts the dash where the amount would be.
    EXPECT_TRUE(InvoiceDetailTexts::headline(invoice).endsWith(u(", —")));
}

TEST_F(InvoiceDetailValues, PaidAndPartPaidLines) {
    InvoiceItem paid = item("INV-2026-015");
    // Status paid without a day: the line falls back to the bare word.
    paid.invoice.paidDate.reset();
    EXPECT_EQ(InvoiceDetailTexts::paidLine(paid), u("Paid"));
    // Payouts covering all of a sent invoice still say 99 %.
    InvoiceItem covered = item("INV-2026-013");
    // 300,000 of 300,000 minor units is 100 %, but the status is still sent. The line stops at 99
    // % so that it does not read as settled.
    covered.paidMinor = *covered.invoice.totalMinor;
    EXPECT_EQ(InvoiceDetailTexts::paidLine(covered), u("Partly paid · 99 %"));
}

// The same copy is taken through the states of a document one after the other, so each step builds
// on the changes before it.
TEST_F(InvoiceDetailValues, TheLedgerValueOfADocumentAndOfParts) {
    InvoiceItem invoice = item("SB-2026-014");
    EXPECT_EQ(InvoiceDetailTexts::ledgerValue(invoice, {}).text, u("2026-10-004"));
    EXPECT_TRUE(InvoiceDetailTexts::ledgerValue(invoice, {}).mono);
    EXPECT_TRUE(InvoiceDetailTexts::ledgerValue(invoice, {}).reviewDocumentID.isEmpty());

    // A rejected document that already has a ledger number keeps showing it, marked as void.
    invoice.document->status = DocumentRecord::Status::rejected;
    EXPECT_EQ(InvoiceDetailTexts::ledgerValue(invoice, {}).text, u("2026-10-004 · void"));

    // With no number and the document still in review, the text says so and the value carries the
    // document's id for the link.
    invoice.document->ledgerNo.reset();
    invoice.document->status = DocumentRecord::Status::needsReview;
    const auto waiting = InvoiceDetailTexts::ledgerValue(invoice, {});
    EXPECT_EQ(waiting.text, u("Waiting in Needs review"));
    EXPECT_FALSE(waiting.mono);
    EXPECT_EQ(waiting.reviewDocumentID, QString::fromStdString(invoice.document->id));

    // Booked in three parts, the second still in review: the link opens it.
    std::vector<DocumentRecord> parts(3, *invoice.document);
    // The parts are copies of a document that is in review and has no number. The first and third
    // are given a number and approved; the second keeps both traits and so reads "in review".
    parts[0].id = "part-1";
    parts[0].ledgerNo = "2026-10-006";
    parts[0].status = DocumentRecord::Status::approved;
    parts[1].id = "part-2";
    parts[2].id = "part-3";
    parts[2].ledgerNo = "2026-11-001";
    parts[2].status = DocumentRecord::Status::approved;
    const auto booked = InvoiceDetailTexts::ledgerValue(invoice, parts);
    EXPECT_EQ(booked.text, u("2026-10-006 · in review · 2026-11-001 · booked as it was paid"));
    // The link takes the id of the part in review, not that of the invoice's own document.
    EXPECT_EQ(booked.reviewDocumentID, u("part-2"));

    // Neither a document nor parts: a dash and nothing to open.
    invoice.document.reset();
    EXPECT_EQ(InvoiceDetailTexts::ledgerValue(invoice, {}).text, u("—"));
    EXPECT_TRUE(InvoiceDetailTexts::ledgerValue(invoice, {}).reviewDocumentID.isEmpty());
}

// Today is 3 November 2026 in the sample: from 21 October that makes 13 days.
TEST_F(InvoiceDetailValues, NotesOfADraftAndOfAnOverdueInvoice) {
    EXPECT_EQ(InvoiceDetailTexts::note(item("INV-2026-017"), model().today()).kind, u("draft"));
    EXPECT_EQ(
        InvoiceDetailTexts::note(item("INV-2026-016"), model().today()).text,
        u("Overdue by 13 days. It was due on 21\u00A0Oct\u00A02026 and no payout shows it yet."));
    InvoiceItem undated = item("INV-2026-016");
    undated.invoice.dueDate.reset();
    // Without a due date nothing is late: no "due on —", no "0 days".
    EXPECT_EQ(InvoiceDetailTexts::note(undated, model().today()).kind, QString());
    EXPECT_EQ(InvoiceDetailTexts::note(undated, model().today()).text, QString());
    // 013 is sent and due on 19 November, so it is neither a draft nor late and has no note.
    EXPECT_EQ(InvoiceDetailTexts::note(item("INV-2026-013"), model().today()).kind, QString());
}

TEST_F(InvoiceDetailValues, PaymentsNameTheirPayouts) {
    // The empty second argument stands for payments by hand; this invoice has just the one payout.
    const auto lines =
        InvoiceDetailTexts::payments(model().income().payments(QStringLiteral("inv-013")), {},
                                     item("INV-2026-013").invoice, model().income().payouts());
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0].payoutID, u("payout-paypal"));
    EXPECT_EQ(lines[0].link, u("PayPal payout · 28\u00A0Oct"));
    // The amount is the $1,200.00 this payout pays of the invoice, not the invoice's total of
    // $3,000.00.
    EXPECT_EQ(lines[0].amount, u("$1,200.00"));
    // A payout the list does not hold is named by its provider's raw value.
    EXPECT_EQ(InvoiceDetailTexts::payoutName(payout("payout-paypal").payout, {}), u("Paypal"));
    // A paid invoice without payments to list gets a sentence in place of an empty section.
    EXPECT_EQ(InvoiceDetailTexts::noPayments(item("INV-2026-015")), u("Marked paid by hand."));
}

TEST_F(InvoiceDetailValues, TheCaptionNamesTheFileAndItsSize) {
    InvoiceItem invoice = item("SB-2026-014");
    invoice.document->originPath = "/mail/Northwind/SB-2026-014.pdf";
    // 48,200 bytes are shown as 48 KB, counting a thousand bytes to the kilobyte.
    invoice.document->originalBytes = 48'200;
    EXPECT_EQ(InvoiceDetailTexts::caption(invoice), (Format::FileCaption{"SB-2026-014.pdf", "· 48 KB"}));
    // Without the path the file came from, the name is taken from the stored original, again as
    // the last part of the path. An unknown size leaves the second half of the caption empty.
    invoice.document->originPath.reset();
    invoice.document->originalPath = "originals/ab/abcdef.pdf";
    invoice.document->originalBytes.reset();
    EXPECT_EQ(InvoiceDetailTexts::caption(invoice), (Format::FileCaption{"abcdef.pdf", ""}));
    // The document is still there, but with neither path it has no file to name, so the caption is
    // the one for an invoice without a document.
    invoice.document->originalPath.reset();
    EXPECT_EQ(InvoiceDetailTexts::caption(invoice).name, "recorded by hand");
}

} // namespace income_screen_test
} // namespace rz
