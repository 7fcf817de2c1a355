/*
 * Checks which actions an invoice offers and what they do to it. Invoices are written to the store
 * by the sample, the model is reloaded, and the presenter under test is pointed at one of them by
 * id. Some actions write to the invoice at once, others put it in the model's state for a sheet to
 * finish. Changes made with raw SQL reach the presenter after model.reload().
 */
#include "Income/InvoiceActionsPresenter.h"

#include "Email/EmailFacet.h"
#include "Income/IncomeFacet.h"
#include "IncomeSheetsFixture.h"

namespace rz::income_sheets_test {

class InvoiceActions : public IncomeSheets {
protected:
    // The base set-up installs the shared language store, so it runs before the presenter is given
    // the model.
    void SetUp() override {
        IncomeSheets::SetUp();
        actions.setModel(&model);
    }
    InvoiceActionsPresenter actions;
};

// One invoice per situation, each differing from a neighbour in one respect, so that a wrong
// answer points at the rule that broke.
TEST_F(InvoiceActions, TheStatusDecidesWhichActionsAreOffered) {
    sample.invoice("draft", "D-1", Status::draft, 48'000);
    sample.invoice("sent", "S-1", Status::sent, 48'000);
    sample.invoice("late", "L-1", Status::sent, 48'000);
    // Status sent but past its due date: this one can be reminded of, while the invoice with
    // status overdue and its date unchanged cannot.
    sample.sql("UPDATE issued_invoice SET due_date = '2026-10-01' WHERE id = 'late'");
    sample.invoice("overdue", "O-1", Status::overdue, 48'000);
    sample.invoice("undated", "U-1", Status::overdue, 48'000);
    // An overdue status without a due date leaves nothing to count days from, so no reminder is
    // offered.
    sample.sql("UPDATE issued_invoice SET due_date = NULL WHERE id = 'undated'");
    sample.invoice("byHand", "H-1", Status::paid, 48'000);
    sample.invoice("byPayout", "P-1", Status::paid, 48'000);
    sample.invoice("void", "V-1", Status::void_, 48'000);
    // The match to this payout is what separates byPayout from byHand. Both are paid, but marking
    // unpaid is offered just for the one paid by hand.
    sample.payout("p", day("2026-10-31"), 48'000);
    sample.matched("p", "byPayout", 48'000);
    model.reload();

    struct Case {
        const char* id;
        bool sent, paid, remind, unpaid, voids;
    };
    // A reminder names the due day and the days since: it is offered only
    // past a due date, whatever status the invoice was last given.
    for (const auto& c : std::vector<Case>{{"draft", true, false, false, false, true},
                                           {"sent", false, true, false, false, true},
                                           {"late", false, true, true, false, true},
                                           {"overdue", false, true, false, false, true},
                                           {"undated", false, true, false, false, true},
                                           {"byHand", false, false, false, true, false},
                                           {"byPayout", false, false, false, false, false},
                                           {"void", false, false, false, false, false}}) {
        actions.setInvoiceID(QString::fromUtf8(c.id));
        // Stops here if the id is not found, since the answers below would then describe no
        // invoice.
        ASSERT_TRUE(actions.found()) << c.id;
        EXPECT_EQ(actions.canMarkSent(), c.sent) << c.id;
        EXPECT_EQ(actions.canMarkPaid(), c.paid) << c.id;
        EXPECT_EQ(actions.canRemind(), c.remind) << c.id;
        EXPECT_EQ(actions.canMarkUnpaid(), c.unpaid) << c.id;
        EXPECT_EQ(actions.canVoid(), c.voids) << c.id;
        EXPECT_FALSE(actions.hasDocument()) << c.id;
    }
}

TEST_F(InvoiceActions, ActionsChangeTheInvoiceOrOpenItsSheets) {
    sample.invoice("i", "D-2", Status::draft, 48'000);
    model.reload();
    actions.setInvoiceID(QStringLiteral("i"));

    // Marking as sent writes straight to the store and stamps today as the sent date, with no
    // sheet in between.
    actions.markSent();
    EXPECT_EQ(sample.stored("i").status, Status::sent);
    EXPECT_EQ(sample.stored("i").sentDate, model.today());
    EXPECT_TRUE(actions.canMarkPaid()) << "the reload reaches the actions";

    actions.markPaid();
    ASSERT_TRUE(model.income().payingInvoice().has_value());
    EXPECT_EQ(model.income().payingInvoice()->id, "i");
    // Closes the sheet by hand, as nothing was saved in it; the invoice is still open for the
    // reminder steps.
    model.income().setPayingInvoice(std::nullopt);

    // Not due yet: no reminder. Past its due date, one opens as a draft in
    // the e-mail sheet.
    actions.remind();
    EXPECT_FALSE(model.emails().emailDraft().has_value());
    // The date is changed behind the model's back, so the reload must come before remind() or it
    // would still see the old due date.
    sample.sql("UPDATE issued_invoice SET due_date = '2026-10-20' WHERE id = 'i'");
    model.reload();
    actions.remind();
    EXPECT_TRUE(model.emails().emailDraft().has_value());
    model.emails().setEmailDraft(std::nullopt);
    // Asks first: the invoice goes to voidingInvoice for the sheet, and its status is not yet
    // void.
    actions.voidInvoice();
    ASSERT_TRUE(model.income().voidingInvoice().has_value());
    EXPECT_EQ(model.income().voidingInvoice()->id, "i");

    // Pays through the facet directly, skipping the sheet, so that there is a paid invoice to
    // undo.
    model.income().markPaid(QStringLiteral("i"), day("2026-10-20"));
    actions.markUnpaid();
    // Undoing a payment leads back to sent, not to draft, and the paid date is cleared with it.
    EXPECT_EQ(sample.stored("i").status, Status::sent);
    EXPECT_EQ(sample.stored("i").paidDate, std::nullopt);
}

} // namespace rz::income_sheets_test
