/*
 * Puts issued invoices and payouts into a sample store and checks how the income facet proposes,
 * skips and matches them. Each test gets its own IncomeSample; where a test inserts rows, reload()
 * follows before the model is asked about them. Results are read back from the facet's lists, the
 * toast, the blocked report and the recorded withdrawals. Amounts are in minor units.
 */
#include "Income/IncomeFacet.h"
#include "IncomeSample.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace rz {
namespace payout_matching_model_test {

using income_sample::day;
using income_sample::IncomeSample;
using income_sample::q;
using Status = IssuedInvoiceRecord::Status;

class PayoutMatchingModel : public ::testing::Test {
protected:
    // Reduces the proposals to invoice ids in the order the facet gives them, so a test can
    // compare the whole list at once; an empty list means nothing is proposed.
    std::vector<std::string> proposed(const char* payoutID) {
        std::vector<std::string> ids;
        for (const auto& proposal : model.income().proposals(q(payoutID)))
            ids.push_back(proposal.invoice.id);
        return ids;
    }

    IncomeSample sample;
    // Bound to the sample's own model, so it must stay declared after `sample`: members are
    // initialised in declaration order.
    AppModel& model = sample.model;
};

TEST_F(PayoutMatchingModel, ASkippedProposalIsHiddenForItsOwnPayoutOnly) {
    // One invoice and two payouts of the same 48'000, so hiding the pair can be told apart from
    // hiding the invoice.
    sample.invoice("i", "S-1", Status::sent, 48'000);
    sample.payout("p1", day("2026-10-31"), 48'000);
    sample.payout("p2", day("2026-10-30"), 48'000);
    model.reload();
    ASSERT_EQ(proposed("p1"), std::vector<std::string>{"i"});

    // A spy counts signals from its construction on, so it has to exist before skip() is called.
    QSignalSpy told(&model.income(), &IncomeFacet::skippedProposalsChanged);
    model.income().skip(q("p1"), q("i"));
    EXPECT_EQ(told.count(), 1);
    // A skip is kept as one key, the payout's id, a bar and the invoice's id.
    EXPECT_EQ(model.income().skippedProposals(), AppModel::IDSet{QStringLiteral("p1|i")});
    EXPECT_TRUE(proposed("p1").empty());
    EXPECT_EQ(proposed("p2"), std::vector<std::string>{"i"});
    // A new Income over the same store knows nothing of the facet's skips, so p1 still has its
    // proposal there.
    EXPECT_EQ(Income(sample.store()).proposals("p1").size(), 1u) << "nothing is stored";
}

TEST_F(PayoutMatchingModel, AMatchConfirmsPaidOrPartAndWithdrawsOnlyAPaidInvoicesNotices) {
    sample.invoice("whole", "W-1", Status::sent, 48'000);
    sample.invoice("part", "P-1", Status::overdue, 90'000, day("2026-10-02"));
    sample.payout("covers", day("2026-10-31"), 48'000);
    sample.payout("some", day("2026-10-30"), 20'000);
    model.reload();

    // 20'000 against 90'000 leaves 70'000 open: the toast says matched, not paid, and no notice is
    // withdrawn.
    model.income().match(q("some"), q("part"), false);
    EXPECT_EQ(model.toast(), QStringLiteral("Matched to invoice P-1"));
    EXPECT_TRUE(sample.routines->withdrawn.empty());
    const auto parts = model.income().matches(q("some"));
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts.front().invoice.id, "part");
    EXPECT_EQ(parts.front().amountMinor, 20'000);

    // 48'000 against 48'000 settles the invoice in full, which changes the toast and withdraws its
    // notices.
    model.income().match(q("covers"), q("whole"), false);
    EXPECT_EQ(model.toast(), QStringLiteral("Invoice W-1 is paid"));
    EXPECT_EQ(sample.routines->withdrawn, std::vector<std::string>{"whole"});
    // Starts at the first row so the pointer is valid even if the id isn't found; the checks below
    // would then show the wrong row's figures.
    const auto* listed = &model.income().invoices().front();
    for (const auto& item : model.income().invoices()) {
        if (item.invoice.id == "whole")
            listed = &item;
    }
    EXPECT_EQ(listed->matchCount, 1);
    EXPECT_TRUE(listed->paidByPayouts());
    EXPECT_EQ(model.income().client(listed->invoice), QStringLiteral("No client yet"));
    // The first payout has to be "covers", the later dated of the two; "some" would show 20'000.
    EXPECT_EQ(model.income().payouts().front().matchedMinor, 48'000);

    // A second match of the same pair is the ledger's refusal, with no toast.
    model.setToast({});
    // With the toast cleared, an empty one afterwards proves this call set none; "Invoice W-1 is
    // paid" would otherwise still be there.
    model.income().match(q("covers"), q("whole"), false);
    EXPECT_TRUE(model.blocked());
    EXPECT_EQ(model.toast(), QString());
}

TEST_F(PayoutMatchingModel, AMatchInAnArchivedBusinessShowsOnlyTheGatesReport) {
    sample.invoice("i", "A-1", Status::sent, 48'000);
    sample.payout("p", day("2026-10-31"), 48'000);
    // Set by SQL behind the model's back, so it must come before reload() for the model to see it.
    sample.sql("UPDATE entity SET archived = 1");
    model.reload();
    model.income().match(q("p"), q("i"), false);
    ASSERT_TRUE(model.blocked());
    EXPECT_TRUE(model.blocked()->message.endsWith(
        QString::fromUtf8(" is archived, so it's read-only. Unarchive it in Settings › Business to change it.")))
        << model.blocked()->message.toStdString();
    EXPECT_EQ(model.toast(), QString());
    EXPECT_TRUE(model.income().matches(q("p")).empty());
}

TEST_F(PayoutMatchingModel, TheClientOfAnInvoiceNotListedIsADash) {
    // Built in memory and never stored, so the facet has no row for it. A listed invoice without a
    // client reads "No client yet" instead.
    auto elsewhere = IssuedInvoiceRecord::create("x", "another-business", "X-1", Status::sent);
    EXPECT_EQ(model.income().client(elsewhere), QStringLiteral("\u2014"));
}

} // namespace payout_matching_model_test
} // namespace rz
