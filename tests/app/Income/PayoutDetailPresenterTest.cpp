/*
 * Drives a payout detail pane against a model and a store filled by the fixture, and checks what
 * the pane shows and what it changes. A test writes its records through the sample, reloads the
 * model so that it sees them, and then points the pane at a payout by ID. Matching, unmatching and
 * skipping go through the pane; their results are read back from the pane's lists, the model's
 * toast and the stored rows.
 */
#include "Income/PayoutDetailPresenter.h"

#include "IncomeSheetsFixture.h"

namespace rz::income_sheets_test {

class PayoutDetail : public IncomeSheets {
protected:
    void SetUp() override {
        IncomeSheets::SetUp();
        // The base set-up runs first, so whatever it prepares is in place before the pane is given
        // the model.
        pane.setModel(&model);
    }
    void show(const char* payoutID) {
        pane.setPayoutID(QString::fromUtf8(payoutID));
        settle();
    }
    // Reduces a list of entry maps to their invoice IDs in list order, so one comparison covers
    // both content and order. An entry without the key gives an empty string and so shows up as a
    // mismatch.
    QStringList ids(const QVariantList& entries) {
        QStringList found;
        for (const auto& entry : entries)
            found << entry.toMap().value(QStringLiteral("invoiceID")).toString();
        return found;
    }

    PayoutDetailPresenter pane;
};

TEST_F(PayoutDetail, MatchingThroughASuggestionMovesTheInvoiceToWhatThePayoutPays) {
    // Three invoices for three outcomes: "i" equals the payout's 48'000 and is suggested, "other"
    // is open at 9'000 and reaches the menu but not the suggestions, and "draft" has the right
    // amount but appears in neither list.
    sample.invoice("i", "S-1", Status::sent, 48'000);
    sample.invoice("other", "S-2", Status::overdue, 9'000, day("2026-10-05"));
    sample.invoice("draft", "D-1", Status::draft, 48'000);
    sample.payout("p", day("2026-10-31"), 48'000);
    model.reload();
    show("p");
    ASSERT_TRUE(pane.found());
    EXPECT_EQ(pane.kicker(), QStringLiteral("Payout · Stripe · 1\u00A0Oct – 31\u00A0Oct 2026"));
    EXPECT_TRUE(pane.matched().isEmpty());
    // Asserted rather than expected, because the next check calls front() on this list.
    ASSERT_EQ(ids(pane.proposals()), QStringList{QStringLiteral("i")});
    EXPECT_TRUE(pane.proposals()
                    .front()
                    .toMap()
                    .value(QStringLiteral("question"))
                    .toString()
                    .startsWith(QStringLiteral("This payout seems to cover invoice S-1 to ")));
    // Newest issue day first, as the invoice list has them.
    EXPECT_EQ(ids(pane.menuEntries()), (QStringList{QStringLiteral("i"), QStringLiteral("other")}));

    pane.match(QStringLiteral("i"), true);
    settle();
    EXPECT_EQ(model.toast(), QStringLiteral("Invoice S-1 is paid"));
    EXPECT_EQ(ids(pane.matched()), QStringList{QStringLiteral("i")});
    EXPECT_TRUE(pane.proposals().isEmpty());
    EXPECT_EQ(ids(pane.menuEntries()), QStringList{QStringLiteral("other")});
    // 48'000 gross less 48'000 matched leaves 0, which gives an empty text.
    EXPECT_EQ(pane.remainder(), QString()) << "the whole gross is matched";

    pane.unmatch(QStringLiteral("i"));
    settle();
    EXPECT_TRUE(pane.matched().isEmpty());
    // Read from the store, not the pane: unmatching has to bring back the status the invoice had
    // before the match.
    EXPECT_EQ(sample.stored("i").status, Status::sent);
}

// A payout shows its reference; one of refunds alone pays no invoice and
// offers no "Match…".
TEST_F(PayoutDetail, AReferenceShowsAndARefundOnlyPayoutMatchesNothing) {
    auto referenced = sample.payout("p", day("2026-10-31"), 20'000);
    referenced.reference = "po_1Q2w3E";
    // The reference is set on the local record, so it has to be written back before the reload can
    // bring it into the model.
    sample.store().writer().write([&](Connection& db) { Record::update(db, referenced); });
    sample.payout("refunds", day("2026-10-31"), -4'500);
    sample.payout("bare", day("2026-10-31"));
    model.reload();
    show("p");
    EXPECT_EQ(pane.reference(), QStringLiteral("po_1Q2w3E"));
    EXPECT_TRUE(pane.canMatch());
    show("refunds");
    // The same pane showed "p" just before, so this also proves that the earlier reference does
    // not linger.
    EXPECT_EQ(pane.reference(), QString());
    EXPECT_FALSE(pane.canMatch());
    show("bare");
    EXPECT_TRUE(pane.canMatch()) << "without amounts it may still pay an invoice";
}

TEST_F(PayoutDetail, SkippingHidesTheSuggestionForThisPayoutOnly) {
    sample.invoice("i", "S-1", Status::sent, 48'000);
    sample.payout("p", day("2026-10-31"), 48'000);
    // "q" has the same amount, so the invoice suits both payouts and the skip is what tells them
    // apart.
    sample.payout("q", day("2026-10-30"), 48'000);
    model.reload();
    show("p");
    pane.skip(QStringLiteral("i"));
    settle();
    EXPECT_TRUE(pane.proposals().isEmpty());
    show("q");
    EXPECT_EQ(ids(pane.proposals()), QStringList{QStringLiteral("i")});
}

TEST_F(PayoutDetail, APartMatchLeavesTheRestOfTheGrossNamed) {
    sample.invoice("i", "S-1", Status::sent, 30'000);
    sample.payout("p", day("2026-10-31"), 50'000);
    // The match is stored before the reload, without pane.match(). It leaves 50'000 - 30'000 =
    // 20'000 of the gross open.
    sample.matched("p", "i", 30'000);
    model.reload();
    show("p");
    EXPECT_TRUE(pane.remainder().endsWith(
        QStringLiteral(" of the gross isn't matched to an invoice yet.")))
        << pane.remainder().toStdString();
    EXPECT_EQ(pane.matched().front().toMap().value(QStringLiteral("link")).toString(),
              QStringLiteral("Invoice S-1 · No client yet"));
}

TEST_F(PayoutDetail, TheStatementsLedgerEntryOpensItsPeriodInTheLedger) {
    const auto [documentID, ledgerNo, periodID] = sample.store().writer().read([](Connection& c) {
        const auto row = c.fetchAll("SELECT id, ledger_no, period_id FROM document WHERE "
                                    "ledger_no IS NOT NULL AND period_id IS NOT NULL LIMIT 1")
                             .front();
        return std::tuple{row.get<std::string>(0), row.get<std::string>(1),
                          row.get<std::string>(2)};
    });
    sample.payout("p", day("2026-10-31"), 48'000);
    // The payout is tied to its statement directly in the table; the reload below makes the pane
    // see it.
    sample.sql("UPDATE payout SET document_id = ? WHERE id = 'p'", {documentID});
    model.reload();
    show("p");
    EXPECT_TRUE(pane.hasDocument());
    ASSERT_TRUE(pane.hasLedgerEntry());
    EXPECT_TRUE(pane.ledgerEntry().startsWith(q(ledgerNo + " · "))) << pane.ledgerEntry().toStdString();

    // Starts from a different period, so the check after opening cannot pass just because the
    // right one was already selected.
    model.setSelectedPeriodID(QStringLiteral("another"));
    pane.openLedgerEntry();
    EXPECT_EQ(model.selectedPeriodID(), q(periodID));
    EXPECT_EQ(model.section(), Section::ledger);

    // An unknown ID clears the pane: not found, and an empty kicker instead of the previous
    // payout's.
    show("missing");
    EXPECT_FALSE(pane.found());
    EXPECT_EQ(pane.kicker(), QString());
}

} // namespace rz::income_sheets_test
