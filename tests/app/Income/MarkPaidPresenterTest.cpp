/*
 * Checks the sheet that marks an invoice as paid, from reading the typed day and amount to what is
 * stored. The model's payingInvoice says which invoice the sheet is open for; a test sets it, and
 * a successful save clears it. Saving goes through the model to the store, where the tests read
 * the result back. A payment that covers what is left makes the invoice paid, while a smaller one
 * leaves it open and is kept as a payment by hand.
 */
#include "Income/MarkPaidPresenter.h"

#include "Income/IncomeFacet.h"
#include "Income/InvoiceDetailTexts.h"
#include "IncomeSheetsFixture.h"
#include "core/Localized.h"

namespace rz::income_sheets_test {

class MarkPaidSheet : public IncomeSheets {
protected:
    // The language store of the base set-up must be in place before the presenter gets the model.
    void SetUp() override {
        IncomeSheets::SetUp();
        sheet.setModel(&model);
    }
    MarkPaidPresenter sheet;
};

// With 10/21/2026 the second number would have to be the month, and there is no month 21, so the
// day is refused instead of being read month first.
TEST_F(MarkPaidSheet, ReadsDayFirstFormsOnly) {
    struct Case {
        const char* text;
        bool readable;
    };
    for (const auto& c : std::vector<Case>{{"2026-10-21", true},
                                           {"21/10/2026", true},
                                           {"21.10.2026", true},
                                           {"21 October 2026", true},
                                           {"21 Oct 2026", true},
                                           {"10/21/2026", false},
                                           {"", false}}) {
        // No invoice is open in the sheet here, so the empty amount does not stand in the way and
        // the day alone decides. With one open, as in the last test, an empty amount is refused.
        EXPECT_EQ(sheet.canSave(QString::fromUtf8(c.text), {}), c.readable) << c.text;
    }
    // The day the sheet starts with must be one it can read back, or saving without typing would
    // fail.
    EXPECT_TRUE(sheet.canSave(sheet.startDate(), {})) << sheet.startDate().toStdString();
}

TEST_F(MarkPaidSheet, SavingMarksPaidOnTheDayWithdrawsTheNoticeAndCloses) {
    sample.invoice("i", "S-7", Status::overdue, 48'000);
    model.reload();
    // Opens the sheet for this invoice; the kicker takes its number from here.
    model.income().setPayingInvoice(sample.stored("i"));
    EXPECT_EQ(sheet.kicker(), QStringLiteral("Invoice S-7"));

    // A refused save must have no side effects: the sheet stays open and the notice is not
    // withdrawn.
    EXPECT_FALSE(sheet.save(QStringLiteral("10/21/2026"), sheet.startAmount()));
    EXPECT_TRUE(model.income().payingInvoice().has_value()) << "an unreadable day changes nothing";
    EXPECT_TRUE(sample.routines->withdrawn.empty());

    EXPECT_TRUE(sheet.save(QStringLiteral("2099-01-02"), sheet.startAmount()));
    const auto stored = sample.stored("i");
    EXPECT_EQ(stored.status, Status::paid);
    EXPECT_EQ(stored.paidDate, day("2099-01-02")) << "a future day is kept as typed";
    // The notice is looked up by the invoice's id, so exactly that one is withdrawn, and once.
    EXPECT_EQ(sample.routines->withdrawn, std::vector<std::string>{"i"});
    EXPECT_FALSE(model.income().payingInvoice().has_value());
    EXPECT_FALSE(model.toast().contains(QStringLiteral("S-7"))) << "no toast";
}

TEST_F(MarkPaidSheet, AnInvoiceGoneMeanwhileIsReportedAndTheSheetStillCloses) {
    const auto invoice = sample.invoice("i", "S-8", Status::sent, 48'000);
    model.reload();
    model.income().setPayingInvoice(invoice);
    // Removed behind the model's back and without a reload, so the sheet still holds its copy and
    // the failure shows up during the save.
    sample.sql("DELETE FROM issued_invoice WHERE id = 'i'");

    // True here means that the sheet is done, not that a payment was stored: the input was
    // readable, and the missing invoice is reported through the blocked message.
    EXPECT_TRUE(sheet.save(QStringLiteral("21 Oct 2026"), sheet.startAmount()));
    EXPECT_EQ(blockedMessage(), QStringLiteral("That invoice isn't in the library."));
    // The notice goes even so, as there is no invoice left to be reminded of.
    EXPECT_EQ(sample.routines->withdrawn, std::vector<std::string>{"i"});
    EXPECT_FALSE(model.income().payingInvoice().has_value());
}

// An invoice paid partly by a payout and partly by hand: the sheet says
// what is left and takes an amount; less than what is left keeps the
// invoice open, paid in part, what is left pays it; every payment, by
// payout or by hand, is listed with its day.
TEST_F(MarkPaidSheet, PaymentsByHandTakeAnAmountUpToWhatIsLeftAndAreListedBesideThePayouts) {
    // In minor units: 1,000,000 less the payout's 300,000 leaves 700,000, the 7000.00 the sheet
    // starts with.
    sample.invoice("i", "S-9", Status::sent, 1'000'000);
    sample.payout("p", day("2026-10-28"), 300'000);
    sample.matched("p", "i", 300'000);
    model.reload();
    model.income().setPayingInvoice(sample.stored("i"));
    settle();
    const std::string code = model.entity()->baseCurrency.code();
    ASSERT_TRUE(sheet.asksAmount());
    EXPECT_EQ(sheet.currencyCode(), QString::fromStdString(code));
    EXPECT_EQ(sheet.startAmount(), QStringLiteral("7000.00"));
    EXPECT_TRUE(sheet.leftLine().startsWith(QStringLiteral("Left to pay: ")))
        << sheet.leftLine().toStdString();
    EXPECT_TRUE(sheet.leftLine().contains(QStringLiteral("7"))) << sheet.leftLine().toStdString();
    const QString date = QStringLiteral("2026-11-03");
    // Zero, a negative amount, one hundredth more than is left, a word and nothing at all. The day
    // is valid, so each refusal is due to the amount.
    for (const char* refused : {"0", "-5", "7000.01", "abc", ""}) {
        EXPECT_FALSE(sheet.canSave(date, QString::fromUtf8(refused))) << refused;
    }
    EXPECT_TRUE(sheet.canSave(date, QStringLiteral("7000")));

    // In French the amount is written and read back with a comma.
    Interface::setLocale([] { return std::string("fr"); });
    // What the sheet writes must also be what it reads, so the starting amount goes straight back
    // in.
    EXPECT_EQ(sheet.startAmount(), QStringLiteral("7000,00"));
    EXPECT_TRUE(sheet.canSave(date, sheet.startAmount()));
    // Back to English before saving, since the amounts typed and expected below use the point.
    Interface::setLocale([] { return std::string("en"); });

    EXPECT_TRUE(sheet.save(date, QStringLiteral("4000")));
    EXPECT_EQ(sample.stored("i").status, Status::sent) << "paid in part stays open";
    // Searched for after the save, so that the item is the one the model holds now, with the
    // payment by hand counted.
    const auto open =
        std::find_if(model.income().invoices().begin(), model.income().invoices().end(),
                     [](const InvoiceItem& each) { return each.invoice.id == "i"; });
    ASSERT_NE(open, model.income().invoices().end());
    EXPECT_EQ(open->handPaidMinor, 400'000);
    // 300,000 by payout and 400,000 by hand make 700,000 of 1,000,000.
    EXPECT_EQ(open->paidPercent(), 70);

    // The save closed the sheet, so it is opened again with the invoice as now stored; 3000.00 is
    // left.
    model.income().setPayingInvoice(sample.stored("i"));
    settle();
    EXPECT_EQ(sheet.startAmount(), QStringLiteral("3000.00"));
    // The same 4000 was accepted before the first payment; the limit is what is left now, not the
    // total.
    EXPECT_FALSE(sheet.canSave(date, QStringLiteral("4000")));
    EXPECT_TRUE(sheet.save(QStringLiteral("2026-11-05"), sheet.startAmount()));
    EXPECT_EQ(sample.stored("i").status, Status::paid);
    // The paid date is the day of the payment that settled the rest, not that of the first one.
    EXPECT_EQ(sample.stored("i").paidDate, day("2026-11-05"));

    const auto lines =
        InvoiceDetailTexts::payments(model.income().payments(QStringLiteral("i")),
                                     model.income().handPayments(QStringLiteral("i")),
                                     sample.stored("i"), model.income().payouts());
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_EQ(lines[0].payoutID, QStringLiteral("p"));
    // A payment by hand has no payout to open, so its id is empty and its link text names the day
    // instead.
    EXPECT_EQ(lines[1].payoutID, QString());
    EXPECT_EQ(lines[1].link, QStringLiteral("Paid by hand · 3\u00A0Nov"));
    EXPECT_TRUE(lines[1].amount.contains(QStringLiteral("4"))) << lines[1].amount.toStdString();
    EXPECT_EQ(lines[2].link, QStringLiteral("Paid by hand · 5\u00A0Nov"));

    // Marked unpaid, the payments by hand go and the payout's stays.
    model.income().markUnpaid(QStringLiteral("i"));
    EXPECT_EQ(sample.stored("i").status, Status::sent);
    EXPECT_TRUE(model.income().handPayments(QStringLiteral("i")).empty());
    // Back to the 700,000 from before the payments by hand: the payout's 300,000 still counts.
    EXPECT_EQ(model.income().leftToPay(QStringLiteral("i")), 700'000);
}

} // namespace rz::income_sheets_test
