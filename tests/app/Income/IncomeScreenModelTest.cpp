/*
 * Drives the presenters of the income screen against a real model holding sample invoices and
 * payouts, and checks what they show and what they write back. Selection, filters, section and
 * open sheets live in the model, so a test sets them there, calls a presenter and reads the model
 * again. The fixture adds the sample before a test body runs. Where a presenter reads the store,
 * the events must be processed with settle() between a change and the check.
 */
#include "Documents/DocumentsFacet.h"
#include "Income/IncomeFacet.h"
#include "Income/IncomePresenters.h"
#include "IncomeScreenFixture.h"

namespace rz {
namespace income_screen_test {

using IncomeScreenModel = IncomeScreenFixture;

// Goes from the selected id to the invoice number, so the checks read as numbers. An id that finds
// no invoice gives a null QString, which differs from any expected number.
QString selectedNumber(AppModel& model) {
    const InvoiceItem* item = model.income().invoiceItem(model.income().selectedInvoiceID());
    return item ? QString::fromStdString(item->invoice.number) : QString();
}

// Choosing a filter may move the selection: 013 is sent and so stays under open, but paid hides it
// and the first paid invoice, 015, takes over.
TEST_F(IncomeScreenModel, AFilterKeepsAVisibleSelectionElseSelectsItsFirstInvoice) {
    model().income().setSelectedInvoiceID(QStringLiteral("inv-013"));
    model().income().chooseInvoiceFilter(InvoiceFilter::open);
    EXPECT_EQ(selectedNumber(model()), u("INV-2026-013"));
    model().income().chooseInvoiceFilter(InvoiceFilter::paid);
    EXPECT_EQ(selectedNumber(model()), u("INV-2026-015"));
    // Widening to all does not bring back 013: 015 is still visible, so it stays selected.
    model().income().chooseInvoiceFilter(InvoiceFilter::all);
    EXPECT_EQ(selectedNumber(model()), u("INV-2026-015"));
    model().income().setSelectedInvoiceID(QStringLiteral("inv-017"));
    model().income().chooseInvoiceFilter(InvoiceFilter::overdue);
    EXPECT_EQ(selectedNumber(model()), u("INV-2026-016"));

    // With no invoices left there is no first one to fall back on, so the selection must end empty
    // and not keep the id of a removed invoice.
    income_screen_sample::clear(model());
    model().income().chooseInvoiceFilter(InvoiceFilter::paid);
    EXPECT_TRUE(model().income().selectedInvoiceID().isEmpty());
}

TEST_F(IncomeScreenModel, JAndKStepThroughTheInvoicesTheFilterShows) {
    InvoiceListPresenter list;
    list.setModel(&model());
    model().income().chooseInvoiceFilter(InvoiceFilter::open);
    // Newest first: 013 (20 Oct), the sample's 014 (5 Oct), 016 (1 Oct).
    ASSERT_EQ(list.ids().size(), 3);
    // 017 is a draft, which the open filter hides, so a step forward starts at the top of the list
    // with 013.
    model().income().setSelectedInvoiceID(QStringLiteral("inv-017"));
    list.step(1);
    EXPECT_EQ(selectedNumber(model()), u("INV-2026-013"));
    // Three steps from 013 go to 014, then 016, then stay on 016: the list does not wrap around.
    list.step(1);
    list.step(1);
    list.step(1);
    EXPECT_EQ(selectedNumber(model()), u("INV-2026-016"));
    list.step(-1);
    EXPECT_EQ(selectedNumber(model()), u("SB-2026-014"));
    // With nothing selected, a step back enters the list from its end.
    model().income().setSelectedInvoiceID({});
    list.step(-1);
    EXPECT_EQ(selectedNumber(model()), u("INV-2026-016"));
    // The count line covers all six invoices although the filter leaves three in ids().
    EXPECT_EQ(list.countLine(), u("6 · 3 open"));
    EXPECT_EQ(list.filter(), u("open"));
}

// The letter keys must give way to typing. Editing is switched off before the search gets the
// focus, so the second refusal comes from the search alone.
TEST_F(IncomeScreenModel, JAndKWaitWhileAValueIsEdited) {
    InvoiceListPresenter list;
    list.setModel(&model());
    EXPECT_TRUE(list.lettersActive());
    model().setEditing(true);
    EXPECT_FALSE(list.lettersActive());
    model().setEditing(false);
    model().setSearchFocused(true);
    EXPECT_FALSE(list.lettersActive());
}

TEST_F(IncomeScreenModel, TheFramePromptsOnlyWhenThereIsSomethingToPick) {
    IncomeScreenFrame frame;
    frame.setModel(&model());
    model().setSection(Section::invoices);
    model().income().setSelectedInvoiceID(QStringLiteral("inv-016"));
    EXPECT_EQ(frame.detailID(), u("inv-016"));
    EXPECT_TRUE(frame.placeholder().isEmpty());
    // A selected invoice the filter hides keeps its detail.
    model().income().setInvoiceFilter(InvoiceFilter::paid);
    // setInvoiceFilter leaves the selection alone, whereas chooseInvoiceFilter(paid) would have
    // moved it to 015.
    EXPECT_EQ(frame.detailID(), u("inv-016"));
    model().income().setSelectedInvoiceID({});
    EXPECT_EQ(frame.placeholder(), u("Pick an invoice"));

    model().setSection(Section::payouts);
    EXPECT_TRUE(frame.payouts());
    model().income().setSelectedPayoutID({});
    EXPECT_EQ(frame.placeholder(), u("Pick a payout"));

    // Empty lists differ by section: payouts explain where their rows come from, while invoices
    // leave the placeholder blank.
    income_screen_sample::clear(model());
    EXPECT_EQ(frame.placeholder(), u("Payouts show here once a statement is approved"));
    model().setSection(Section::invoices);
    EXPECT_TRUE(frame.detailID().isEmpty());
    EXPECT_TRUE(frame.placeholder().isEmpty());
}

// The link has no text while the count in review is zero.
TEST_F(IncomeScreenModel, TheReviewLinkOpensTheQueueUnfilteredWithoutASearch) {
    PayoutListPresenter list;
    list.setModel(&model());
    EXPECT_TRUE(list.reviewLink().isEmpty());
    model().income().setPayoutsInReview(3);
    EXPECT_EQ(list.reviewLink(), u("3 waiting in Needs review"));
    // The search, the review filter and the section all start away from their expected values, so
    // the checks below prove that openReview() resets each of them.
    model().documents().setSearch(QStringLiteral("stripe"));
    model().setReviewFilter(ReviewFilter::duplicates);
    model().setSection(Section::payouts);
    list.openReview();
    EXPECT_EQ(model().documents().search(), QString());
    EXPECT_EQ(model().reviewFilter(), ReviewFilter::all);
    EXPECT_EQ(model().section(), Section::review);
}

TEST_F(IncomeScreenModel, ThePayoutListStepsAndSelectsInItsOrder) {
    PayoutListPresenter list;
    list.setModel(&model());
    // The presenter fills its rows once the pending events have run; without this the ids may not
    // be there yet.
    settle();
    // Latest period end first.
    EXPECT_EQ(list.ids(), (QStringList{u("payout-stripe"), u("payout-bank"), u("payout-paypal")}));
    EXPECT_EQ(list.count(), u("3"));
    model().income().setSelectedPayoutID(QStringLiteral("payout-stripe"));
    list.step(1);
    EXPECT_EQ(model().income().selectedPayoutID(), u("payout-bank"));
    // Selecting the row that is already selected keeps it; it does not toggle the selection off.
    list.select(QStringLiteral("payout-bank"));
    EXPECT_EQ(model().income().selectedPayoutID(), u("payout-bank"));
}

TEST_F(IncomeScreenModel, TheDetailOpensPayoutsSheetsAndTheClientsLanguage) {
    InvoiceDetailPresenter detail;
    detail.setModel(&model());
    detail.setInvoiceID(QStringLiteral("inv-013"));
    ASSERT_TRUE(detail.found());
    EXPECT_EQ(detail.status(), u("sent"));
    ASSERT_EQ(detail.payments().size(), 1);

    // Following a payment needs both changes: the payout is selected and the section switches to
    // payouts.
    detail.openPayout(QStringLiteral("payout-paypal"));
    EXPECT_EQ(model().income().selectedPayoutID(), u("payout-paypal"));
    EXPECT_EQ(model().section(), Section::payouts);

    // Nothing is paid yet at this point: the invoice is handed to the sheet through payingInvoice.
    detail.markPaid();
    ASSERT_TRUE(model().income().payingInvoice().has_value());
    EXPECT_EQ(model().income().payingInvoice()->id, "inv-013");

    detail.setClientLanguage(QStringLiteral("fr"));
    EXPECT_EQ(item("INV-2026-013").clientLanguage, std::optional<std::string>("fr"));
    // item() reads the model directly and sees the new language at once, but the presenter needs
    // the events processed first.
    settle();
    EXPECT_EQ(detail.clientLanguage(), QVariant(u("fr")));
    // An invalid QVariant clears the client's language back to nullopt; it is not stored as an
    // empty string.
    detail.setClientLanguage(QVariant());
    EXPECT_EQ(item("INV-2026-013").clientLanguage, std::nullopt);

    detail.unmatch(QStringLiteral("payout-paypal"));
    settle();
    EXPECT_TRUE(detail.payments().isEmpty());
    EXPECT_EQ(item("INV-2026-013").matchCount, 0);
}

TEST_F(IncomeScreenModel, TheOverdueDetailCarriesItsNote) {
    InvoiceDetailPresenter detail;
    detail.setModel(&model());
    detail.setInvoiceID(QStringLiteral("inv-016"));
    EXPECT_EQ(detail.noteKind(), u("overdue"));
    EXPECT_EQ(detail.kicker(), u("Issued invoice · INV-2026-016"));
    EXPECT_EQ(detail.headline(), u("Maison Kenza, 9,600.00\u00a0MAD"));
    EXPECT_TRUE(detail.previewDocumentID().isEmpty());
    // An id without an invoice must turn found() off, even after an invoice was shown.
    detail.setInvoiceID(QStringLiteral("gone"));
    EXPECT_FALSE(detail.found());
}

} // namespace income_screen_test
} // namespace rz
