/*
 * Checks the sheet that voids an invoice: what counts as a reason, and what save() does to the
 * model and the store. The sheet is open as long as the income facet holds a voiding invoice;
 * save() closes it by clearing that value and hands the trimmed reason on. A refusal for other
 * causes arrives afterwards as the model's blocked report.
 */
#include "Income/VoidInvoicePresenter.h"

#include "Income/IncomeFacet.h"
#include "Income/InvoiceDetailTexts.h"

#include <algorithm>
#include "IncomeSheetsFixture.h"

namespace rz::income_sheets_test {

class VoidInvoiceSheet : public IncomeSheets {
protected:
    void SetUp() override {
        IncomeSheets::SetUp();
        sheet.setModel(&model);
    }
    VoidInvoicePresenter sheet;
};

TEST_F(VoidInvoiceSheet, AReasonNeedsThreeCharactersAsAReaderCountsThem) {
    struct Case {
        const char* reason;
        bool enough;
    };
    for (const auto& c : std::vector<Case>{{"", false},
                                           {" \t ", false},
                                           {"  ab \t", false},
                                           {"abc", true},
                                           {" abc ", true},
                                           // é written as e and a combining accent: one character.
                                           {"e\u0301a", false},
                                           {"e\u0301ab", true}}) {
        EXPECT_EQ(sheet.canVoid(QString::fromUtf8(c.reason)), c.enough) << c.reason;
    }
}

TEST_F(VoidInvoiceSheet, VoidingClosesTheSheetAndRecordsTheTrimmedReason) {
    sample.invoice("i", "S-9", Status::sent, 48'000);
    model.reload();
    model.income().setVoidingInvoice(sample.stored("i"));
    EXPECT_EQ(sheet.title(), QStringLiteral("Void invoice S-9?"));

    // Two characters are left after trimming, so save() returns false and the sheet stays open for
    // another try.
    EXPECT_FALSE(sheet.save(QStringLiteral(" ab ")));
    EXPECT_TRUE(model.income().voidingInvoice().has_value());

    EXPECT_TRUE(sheet.save(QStringLiteral("  Sent twice\t")));
    EXPECT_FALSE(model.income().voidingInvoice().has_value());
    EXPECT_EQ(sample.stored("i").status, Status::void_);
    EXPECT_EQ(eventSummaries().back(), "Invoice S-9 voided: Sent twice");

    // The detail tells why, and asks for no payment.
    const auto& invoices = model.income().invoices();
    // The list is fetched after the save, so the item found carries the new status and reason.
    const auto voided = std::find_if(invoices.begin(), invoices.end(),
                                     [](const InvoiceItem& item) { return item.id() == "i"; });
    ASSERT_NE(voided, invoices.end());
    EXPECT_EQ(voided->voidReason, std::optional<std::string>("Sent twice"));
    const auto note = InvoiceDetailTexts::note(*voided, model.today());
    EXPECT_EQ(note.kind, QStringLiteral("void"));
    EXPECT_EQ(note.text, QStringLiteral("Voided: Sent twice"));
    EXPECT_EQ(InvoiceDetailTexts::noPayments(*voided),
              QStringLiteral("Void, so no payment is expected."));
}

TEST_F(VoidInvoiceSheet, AnInvoiceAPayoutPaysIsRefusedAfterTheSheetHasClosed) {
    sample.invoice("i", "S-10", Status::sent, 90'000);
    sample.payout("p", day("2026-10-31"), 20'000);
    // The payout covers 20'000 of the invoice's 90'000: a part payment is enough to refuse the
    // void.
    sample.matched("p", "i", 20'000);
    model.reload();
    model.income().setVoidingInvoice(sample.stored("i"));

    // True says that the reason was accepted and the sheet closed, not that the invoice is void.
    // Its status below is still sent, and the blocked report explains why.
    EXPECT_TRUE(sheet.save(QStringLiteral("Wrong client")));
    EXPECT_FALSE(model.income().voidingInvoice().has_value());
    EXPECT_EQ(sample.stored("i").status, Status::sent);
    EXPECT_TRUE(blockedMessage().startsWith(QStringLiteral("Invoice S-10 is paid by ")))
        << blockedMessage().toStdString();
    EXPECT_EQ(blockedTitles().back(), QStringLiteral("Open the payout"));
}

} // namespace rz::income_sheets_test
