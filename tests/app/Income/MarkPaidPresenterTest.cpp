#include "Income/MarkPaidPresenter.h"

#include "Income/IncomeFacet.h"
#include "IncomeSheetsFixture.h"

namespace rz::income_sheets_test {

class MarkPaidSheet : public IncomeSheets {
protected:
    void SetUp() override {
        IncomeSheets::SetUp();
        sheet.setModel(&model);
    }
    MarkPaidPresenter sheet;
};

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
        EXPECT_EQ(sheet.canSave(QString::fromUtf8(c.text)), c.readable) << c.text;
    }
    EXPECT_TRUE(sheet.canSave(sheet.startDate())) << sheet.startDate().toStdString();
}

TEST_F(MarkPaidSheet, SavingMarksPaidOnTheDayWithdrawsTheNoticeAndCloses) {
    sample.invoice("i", "S-7", Status::overdue, 48'000);
    model.reload();
    model.income().setPayingInvoice(sample.stored("i"));
    EXPECT_EQ(sheet.kicker(), QStringLiteral("Invoice S-7"));

    EXPECT_FALSE(sheet.save(QStringLiteral("10/21/2026")));
    EXPECT_TRUE(model.income().payingInvoice().has_value()) << "an unreadable day changes nothing";
    EXPECT_TRUE(sample.routines->withdrawn.empty());

    EXPECT_TRUE(sheet.save(QStringLiteral("2099-01-02")));
    const auto stored = sample.stored("i");
    EXPECT_EQ(stored.status, Status::paid);
    EXPECT_EQ(stored.paidDate, day("2099-01-02")) << "a future day is kept as typed";
    EXPECT_EQ(sample.routines->withdrawn, std::vector<std::string>{"i"});
    EXPECT_FALSE(model.income().payingInvoice().has_value());
    EXPECT_FALSE(model.toast().contains(QStringLiteral("S-7"))) << "no toast";
}

TEST_F(MarkPaidSheet, AnInvoiceGoneMeanwhileIsReportedAndTheSheetStillCloses) {
    const auto invoice = sample.invoice("i", "S-8", Status::sent, 48'000);
    model.reload();
    model.income().setPayingInvoice(invoice);
    sample.sql("DELETE FROM issued_invoice WHERE id = 'i'");

    EXPECT_TRUE(sheet.save(QStringLiteral("21 Oct 2026")));
    EXPECT_EQ(blockedMessage(), QStringLiteral("That invoice isn't in the library."));
    EXPECT_EQ(sample.routines->withdrawn, std::vector<std::string>{"i"});
    EXPECT_FALSE(model.income().payingInvoice().has_value());
}

} // namespace rz::income_sheets_test
