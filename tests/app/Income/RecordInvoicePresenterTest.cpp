/*
 * Runs the sheet that records an issued invoice against a model over a sample store. The fixture
 * binds one presenter to the shared model, and the tests type into it through record() and read
 * the effects in the returned map, in the model (section, filter, selection, toast, blocked
 * report) and in the issued_invoice table. A field that fails its check comes back as the map's
 * "problem"; a taken number leaves that text empty and is told through the blocked report.
 * Invoices put in through sample are followed by model.reload() before the sheet reads them.
 */
#include "Income/RecordInvoicePresenter.h"

#include "Income/IncomeFacet.h"
#include "Income/RecordInvoiceForm.h"
#include "IncomeSheetsFixture.h"

namespace rz::income_sheets_test {

class RecordInvoiceSheet : public IncomeSheets {
protected:
    // The due day comes last here, although the presenter takes it before the total, so that tests
    // can leave it out; the call puts the arguments back in the presenter's order. Amounts are in
    // the currency the sheet opens with.
    QVariantMap record(const char* number, const char* client, const char* issued,
                       const char* total, const char* vat = "", const char* due = "") {
        return sheet.record(QString::fromUtf8(number), QString::fromUtf8(client),
                            QString::fromUtf8(issued), QString::fromUtf8(due),
                            QString::fromUtf8(total), QString::fromUtf8(vat),
                            sheet.startCurrency());
    }
    // Counts in the table itself and not in the model's list, so a row written without the model
    // noticing would still show.
    std::int64_t invoiceCount() {
        return *sample.store().writer().read([](Connection& c) {
            return c.fetchValue<std::int64_t>("SELECT count(*) FROM issued_invoice");
        });
    }
    void SetUp() override {
        IncomeSheets::SetUp();
        sheet.setModel(&model);
    }

    RecordInvoicePresenter sheet;
};

TEST_F(RecordInvoiceSheet, OpensWithTheNextNumberTodayTheBusinesssCurrencyAndItsClients) {
    EXPECT_EQ(sheet.startNumber(), QString()) << "no invoice yet";
    EXPECT_EQ(sheet.clients(), QStringList());
    sample.invoice("a", "2026-040", Status::sent, 100);
    sample.invoice("b", "2026-041", Status::paid, 100);
    model.reload();
    // The highest number so far is 2026-041; the proposal counts on to 042 and keeps the leading
    // zero.
    EXPECT_EQ(sheet.startNumber(), QStringLiteral("2026-042"));
    EXPECT_EQ(sheet.startIssued(), QString::fromStdString(RecordInvoiceForm::prefilledDay(model.today())));
    const QString base = QString::fromStdString(model.entity()->baseCurrency.code());
    EXPECT_EQ(sheet.startCurrency(), base);
    EXPECT_EQ(sheet.currencies().front(), base);
}

TEST_F(RecordInvoiceSheet, ARecordingShowsTheNewInvoiceInTheFullListWithAToast) {
    // Starts from another section and from a filter that would hide a sent invoice, so the checks
    // below hold only if the recording changes both.
    model.setSection(Section::payouts);
    model.income().setInvoiceFilter(InvoiceFilter::paid);
    const auto outcome = record(" 2026-050\t", "  Acme Corp ", "2026-10-01", "1,200.00", "200");
    EXPECT_EQ(outcome.value(QStringLiteral("problem")).toString(), QString());
    ASSERT_TRUE(outcome.value(QStringLiteral("recorded")).toBool());

    EXPECT_EQ(model.section(), Section::invoices);
    EXPECT_EQ(model.income().invoiceFilter(), InvoiceFilter::all);
    const auto listed = model.income().invoiceNumbered(QStringLiteral("2026-050"));
    ASSERT_TRUE(listed.has_value()) << "the ledger stores the trimmed number";
    EXPECT_EQ(model.income().selectedInvoiceID(), q(listed->invoice.id));
    EXPECT_EQ(listed->client, "Acme Corp");
    EXPECT_EQ(listed->invoice.status, Status::sent);
    EXPECT_EQ(listed->invoice.totalMinor, 120'000);
    EXPECT_EQ(model.toast(),
              QStringLiteral("Invoice 2026-050 recorded. Approve it in Needs review to book it."));
}

TEST_F(RecordInvoiceSheet, AFailedCheckOrATakenNumberWritesNothing) {
    sample.invoice("a", "2026-041", Status::sent, 48'000);
    model.reload();
    const auto before = invoiceCount();

    // "0" is a number but not accepted as a total. A failed check is told in the sheet itself, so
    // no blocked report is raised.
    auto outcome = record("2026-042", "Acme", "2026-10-01", "0");
    EXPECT_EQ(outcome.value(QStringLiteral("problem")).toString(),
              QStringLiteral("The total isn't an amount. Try “1,200.00”."));
    EXPECT_FALSE(outcome.value(QStringLiteral("recorded")).toBool());
    EXPECT_FALSE(model.blocked().has_value());

    // The spaces are trimmed before the number is compared, so this collides with the 2026-041
    // above. The fields are fine, which leaves "problem" empty.
    outcome = record(" 2026-041 ", "Acme", "2026-10-01", "100");
    EXPECT_EQ(outcome.value(QStringLiteral("problem")).toString(), QString());
    EXPECT_FALSE(outcome.value(QStringLiteral("recorded")).toBool());
    EXPECT_EQ(invoiceCount(), before) << "a taken number is refused, never overwritten";
    EXPECT_TRUE(blockedMessage().startsWith(QStringLiteral("You already have invoice 2026-041")))
        << blockedMessage().toStdString();
    EXPECT_TRUE(blockedMessage().endsWith(QStringLiteral("This looks like another copy of it.")));
    ASSERT_EQ(blockedTitles().front(), QStringLiteral("Open invoice 2026-041"));

    // The report's action closes the sheet and shows the invoice recorded before.
    model.income().setRecordingInvoice(true);
    model.runBlockedAction(model.blocked()->actions.front().id);
    EXPECT_FALSE(model.income().recordingInvoice());
    EXPECT_EQ(model.income().selectedInvoiceID(), QStringLiteral("a"));
    EXPECT_EQ(model.section(), Section::invoices);
}

TEST_F(RecordInvoiceSheet, AnInvoiceIssuedAfterTodayIsADraftAndNothingIsRecordedWithoutAStore) {
    ASSERT_TRUE(record("9", "Acme", "2099-01-01", "10").value(QStringLiteral("recorded")).toBool());
    EXPECT_EQ(model.income().invoiceNumbered(QStringLiteral("9"))->invoice.status, Status::draft);

    model.forgetStore();
    // The fields pass their check, so "problem" is empty; "recorded" alone tells that nothing was
    // written.
    const auto outcome = record("10", "Acme", "2026-10-01", "10");
    EXPECT_FALSE(outcome.value(QStringLiteral("recorded")).toBool());
    EXPECT_EQ(outcome.value(QStringLiteral("problem")).toString(), QString());
}

} // namespace rz::income_sheets_test
