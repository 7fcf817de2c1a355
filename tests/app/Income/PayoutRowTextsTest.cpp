/*
 * Checks the texts of one row in the list of payouts, such as its provider, its period with the
 * fees, its net and its matches. Rows are built from the fixture's model and sample payouts, or
 * from local copies with some fields changed, so the expected strings depend on those samples.
 * Suggestions are looked up in the model, where a skip changes the next row that is built.
 */
#include "Income/PayoutRowTexts.h"

#include "Income/IncomeFacet.h"
#include "IncomeScreenFixture.h"

namespace rz {
namespace income_screen_test {

using PayoutRows = IncomeScreenFixture;

TEST_F(PayoutRows, EachPayoutShowsItsPeriodFeesNetAndMatches) {
    struct Case {
        const char* id;
        const char* provider;
        const char* periodFees;
        const char* net;
        const char* matched;
    };
    // The bank payout covers the plain end of the range: a single day, fees of zero written out as
    // an amount rather than a dash, and no match.
    const Case cases[] = {
        // The one invoice paid names who the money came from.
        {"payout-stripe", "Stripe", "1\u00A0Oct – 31\u00A0Oct · fees €55.20", "€1,744.80",
         "Atlas Design Studio SARL"},
        {"payout-paypal", "PayPal", "15\u00A0Oct – 28\u00A0Oct · fees $42.00", "$1,158.00",
         "Orbital Labs Inc."},
        {"payout-bank", "Bank", "30\u00A0Oct · fees 0.00\u00A0MAD", "9,600.00\u00A0MAD",
         "not matched"},
    };
    for (const Case& c : cases) {
        const auto row = PayoutRowTexts::row(model(), payout(c.id));
        EXPECT_EQ(row.provider, u(c.provider)) << c.id;
        EXPECT_EQ(row.periodFees, u(c.periodFees)) << c.id;
        EXPECT_EQ(row.net, u(c.net)) << c.id;
        EXPECT_EQ(row.matched, u(c.matched)) << c.id;
        // A missing ledger text is an empty string, not a dash.
        EXPECT_EQ(row.ledger, QString()) << c.id;
    }
    // The statement's reference follows the fees.
    PayoutItem referenced = payout("payout-stripe");
    // Changes a local copy; the reference shows because the row is built from the item passed in.
    referenced.payout.reference = "po_1Q2w3E";
    EXPECT_EQ(PayoutRowTexts::row(model(), referenced).periodFees,
              u("1\u00A0Oct – 31\u00A0Oct · fees €55.20 · po_1Q2w3E"));
}

// Only an unmatched payout counts the ledger's proposals, less the ones the
// user set aside.
TEST_F(PayoutRows, SuggestionsCountProposalsOfUnmatchedPayoutsOnly) {
    const auto proposed = model().income().proposals(QStringLiteral("payout-bank"));
    // Guards the premise of the test: without a proposal the skips below would do nothing and the
    // last check would prove nothing.
    ASSERT_FALSE(proposed.empty());
    // The expected text follows the actual count, with a singular for exactly one, so the test
    // does not depend on how many proposals the samples give.
    EXPECT_EQ(PayoutRowTexts::row(model(), payout("payout-bank")).suggestions,
              proposed.size() == 1 ? u("1 suggested match")
                                   : QString::number(proposed.size()) + u(" suggested matches"));
    EXPECT_EQ(PayoutRowTexts::row(model(), payout("payout-paypal")).suggestions, QString());
    // Setting aside each proposal brings the count to zero, which shows as no text rather than as
    // a 0.
    for (const auto& proposal : proposed)
        model().income().skip(QStringLiteral("payout-bank"),
                              QString::fromStdString(proposal.invoice.id));
    EXPECT_EQ(PayoutRowTexts::row(model(), payout("payout-bank")).suggestions, QString());
}

TEST_F(PayoutRows, MissingValuesShowDashes) {
    PayoutItem bare = payout("payout-bank");
    bare.payout.periodFrom.reset();
    bare.payout.periodTo.reset();
    // Without a currency both the fees and the net become dashes, although their amounts are still
    // in the record.
    bare.payout.currency.reset();
    bare.payout.provider = PayoutRecord::Provider::other;
    // With neither a vendor nor a known provider, the row falls back to the general word "Payout".
    bare.vendor.reset();
    // Two matches are given as a count instead of a name. They also silence the suggestions, since
    // the payout no longer counts as unmatched.
    bare.matchCount = 2;
    const auto row = PayoutRowTexts::row(model(), bare);
    EXPECT_EQ(row.provider, u("Payout"));
    EXPECT_EQ(row.periodFees, u("— · fees —"));
    EXPECT_EQ(row.net, u("—"));
    EXPECT_EQ(row.matched, u("2 invoices"));
    EXPECT_EQ(row.suggestions, QString());
}

TEST_F(PayoutRows, ThePeriodIsOneDayWhenOnlyOneIsKnownOrBothAreEqual) {
    PayoutRecord payout = PayoutRecord::create("p", "e", PayoutRecord::Provider::bank);
    struct Case {
        std::optional<const char*> from;
        std::optional<const char*> to;
        const char* text;
    };
    // The row leaves the year out, unlike the kicker of the detail pane, which adds it to the last
    // day.
    const Case cases[] = {
        {std::nullopt, std::nullopt, "—"},
        {"2026-10-01", std::nullopt, "1\u00A0Oct"},
        {std::nullopt, "2026-10-31", "31\u00A0Oct"},
        {"2026-10-05", "2026-10-05", "5\u00A0Oct"},
        {"2026-10-01", "2026-10-31", "1\u00A0Oct – 31\u00A0Oct"},
    };
    for (const Case& c : cases) {
        // One record serves all cases, so both days are set in each round, absent ones included;
        // otherwise a day from the case before would remain.
        payout.periodFrom = c.from ? LocalDate::fromIso(*c.from) : std::nullopt;
        payout.periodTo = c.to ? LocalDate::fromIso(*c.to) : std::nullopt;
        EXPECT_EQ(PayoutRowTexts::period(payout), u(c.text)) << c.text;
    }
}

} // namespace income_screen_test
} // namespace rz
