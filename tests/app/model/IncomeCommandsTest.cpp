/*
 * Drives the income commands of an opened model against a sample store and checks both what the
 * model shows and what the database holds. A refused command leaves its report in `blocked()`, and
 * a successful one speaks through `toast()`. The ways out of a refusal come from `incomeActions`,
 * which the tests also call directly with a failure they made themselves, so each offered title
 * can be compared and its `run()` tried. Rows changed by plain SQL bypass the model, so
 * `model.reload()` follows wherever its lists must show them. The last test runs the same facet
 * with no store open.
 */
#include "Documents/DocumentsFacet.h"
#include "Income/IncomeFacet.h"
#include "IncomeSample.h"
#include "model/Format.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace rz {
namespace income_commands_test {

using income_sample::day;
using income_sample::IncomeSample;
using income_sample::q;
using Status = IssuedInvoiceRecord::Status;

using Titles = std::vector<std::string>;

// Reduces actions to their titles in the order offered, so one comparison checks wording, count
// and order.
Titles titles(const std::vector<Blocked::Action>& actions) {
    Titles all;
    for (const auto& action : actions)
        all.push_back(action.title.toStdString());
    return all;
}

// The model belongs to `sample`, and `model` is only a reference into it. `sample` must stay
// declared first, because members are initialised in declaration order.
class IncomeCommands : public ::testing::Test {
protected:
    // Counts in the database itself, whatever the status and whatever filter the model has set, so
    // a row the list hides would still show up here.
    std::int64_t invoiceRows() {
        return sample.store().writer().read([](Connection& c) {
            return c.fetchValue<std::int64_t>("SELECT count(*) FROM issued_invoice").value_or(0);
        });
    }
    // Writes the number straight into the document's row and does not reload the model.
    void numbered(const std::string& documentID, const std::string& number) {
        sample.sql("UPDATE document SET doc_number = ? WHERE id = ?", {number, documentID});
    }

    IncomeSample sample;
    AppModel& model = sample.model;
};

TEST_F(IncomeCommands, ATakenNumberOffersToReplaceThePDFOrOpenTheInvoice) {
    ASSERT_GE(model.review().size(), 2u);
    // The ids are copied out now because marking a document as issued can change the review list
    // these positions refer to.
    const std::string first = model.review()[0].id();
    const std::string second = model.review()[1].id();
    numbered(first, "F-77");
    numbered(second, "F-77");

    // The first document claims F-77. The second carries the same number, so its command further
    // down has to be refused and the table must stay at one row.
    model.income().markIssued(q(first));
    EXPECT_EQ(model.toast(),
              QStringLiteral("Recorded as invoice F-77 you issued. It's income now."));
    const auto issued = model.income().invoiceNumbered(QStringLiteral("F-77"));
    ASSERT_TRUE(issued);
    EXPECT_FALSE(model.income().invoiceNumbered(QStringLiteral("f-77")))
        << "numbers are compared exactly";
    EXPECT_FALSE(model.income().invoiceNumbered(std::nullopt));

    model.income().markIssued(q(second));
    ASSERT_TRUE(model.blocked());
    EXPECT_TRUE(model.blocked()->message.contains(QStringLiteral("F-77")));
    EXPECT_EQ(invoiceRows(), 1);

    // Replacing the PDF makes sense only for a document that is not yet the invoice's own. The
    // second document therefore gets both actions, while the first, which became the invoice, gets
    // only the opening.
    const auto taken = Income::Failure::numberTaken("F-77", std::nullopt, std::nullopt);
    EXPECT_EQ(titles(model.income().incomeActions(taken, q(second))),
              (Titles{"Replace the PDF of invoice F-77", "Open invoice F-77"}));
    EXPECT_EQ(titles(model.income().incomeActions(taken, q(first))), Titles{"Open invoice F-77"})
        << "the invoice's own document is not offered as its new PDF";
    // No invoice bears F-78, so there is nothing to open or replace, and a failure that did not
    // come from the income rules gets no actions either.
    EXPECT_TRUE(model.income()
                    .incomeActions(Income::Failure::numberTaken("F-78", {}, {}), q(second))
                    .empty());
    EXPECT_TRUE(model.income().incomeActions(std::runtime_error("disk"), q(second)).empty());

    // Opening switches a filter that would hide the invoice.
    model.income().setInvoiceFilter(InvoiceFilter::paid);
    model.setSection(Section::review);
    // For the first document the list holds a single action, so `front()` is the opening. For the
    // second document, below, `front()` is the replacement.
    model.income().incomeActions(taken, q(first)).front().run();
    EXPECT_EQ(model.income().invoiceFilter(), InvoiceFilter::all);
    EXPECT_EQ(model.income().selectedInvoiceID(), q(issued->invoice.id));
    EXPECT_EQ(model.section(), Section::invoices);

    // A recorded number closes the record sheet before opening.
    model.income().setRecordingInvoice(true);
    model.setSection(Section::review);
    const auto recorded = model.income().incomeActions(
        Income::Failure::numberRecorded("F-77", std::nullopt, std::nullopt), std::nullopt);
    ASSERT_EQ(titles(recorded), Titles{"Open invoice F-77"});
    recorded.front().run();
    EXPECT_FALSE(model.income().recordingInvoice());
    EXPECT_EQ(model.section(), Section::invoices);

    // The newly arrived copy becomes the invoice's PDF and the invoice opens.
    model.setSection(Section::review);
    model.income().incomeActions(taken, q(second)).front().run();
    EXPECT_EQ(model.toast(), QStringLiteral("Invoice F-77 has the new PDF."));
    EXPECT_EQ(model.section(), Section::invoices);
    // Once used as the PDF, the second document must no longer wait in review.
    EXPECT_NE(sample.document(second).status, DocumentRecord::Status::needsReview);

    // Marked received after all: the invoice goes.
    model.income().markReceived(q(first));
    EXPECT_EQ(model.toast(), QStringLiteral("Marked as received: it's an expense again."));
    // The row itself is deleted, not merely given another status, so the count falls to 0 along
    // with the list.
    EXPECT_EQ(invoiceRows(), 0);
    EXPECT_TRUE(model.income().invoices().empty());
}

TEST_F(IncomeCommands, ChangesStopAtTheEditGateOfAnArchivedBusinessOrABundleCopy) {
    const std::string document = model.review().front().id();
    numbered(document, "F-90");
    const auto invoice = sample.invoice("i", "F-91", Status::sent, 48'000);
    // The due day is already past on the sample's clock. If a refused unmatch slipped through, the
    // invoice would leave `paid` and the status checks below would notice.
    sample.sql("UPDATE issued_invoice SET due_date = '2026-10-15' WHERE id = 'i'");
    sample.payout("p", day("2026-10-31"), 48'000);
    model.reload();
    model.income().match(q("p"), q("i"), false);
    ASSERT_EQ(sample.stored("i").status, Status::paid);

    // Runs each changing command with the gate closed. Report and toast are cleared first, so
    // whatever is found afterwards comes from this round. The one expected row is invoice `i`; had
    // `markIssued` worked, there would be two.
    const auto refusals = [&](const QString& expected) {
        model.setBlocked(std::nullopt);
        model.setToast({});
        model.income().markIssued(q(document));
        EXPECT_EQ(invoiceRows(), 1);
        // Only the end is compared, because the archived message has text in front of the part
        // given here.
        EXPECT_TRUE(model.blocked()->message.endsWith(expected))
            << model.blocked()->message.toStdString();
        model.income().setIncomeBasis(LedgerSettings::IncomeBasis::paidDate);
        EXPECT_EQ(model.income().incomeBasis(), LedgerSettings::IncomeBasis::issueDate);
        model.income().unmatch(q("p"), q("i"));
        EXPECT_EQ(sample.stored("i").status, Status::paid) << "no unmatch, no overdue refresh";
        model.income().markUnpaid(q("i"));
        model.income().voidInvoice(q("i"), QStringLiteral("typo"));
        EXPECT_EQ(sample.stored("i").status, Status::paid);
        // An empty toast after all the commands shows that none of them reported success.
        EXPECT_EQ(model.toast(), QString());
    };
    sample.sql("UPDATE entity SET archived = 1");
    model.reload();
    refusals(QString::fromUtf8(" is archived, so it's read-only. Unarchive it in Settings › Business to change it."));
    // The business is opened again before the bundle copy is set, so the second round is refused
    // for that reason alone.
    sample.sql("UPDATE entity SET archived = 0");
    model.reload();
    // An empty info is enough: the model counts as a bundle copy as soon as the optional holds a
    // value.
    model.setBundleCopy(BundleCopyInfo{});
    refusals(QStringLiteral(
        "A read-only copy of the bundle you were sent. You can read, search, leave notes "
                "for the owner, set category codes and hand it over again."));
    model.setBundleCopy(std::nullopt);

    // Open again: the unmatch takes the payment back and the passed due day
    // makes it overdue at once.
    model.income().unmatch(q("p"), q("i"));
    EXPECT_EQ(sample.stored("i").status, Status::overdue);
    EXPECT_EQ(model.income().invoices().front().invoice.status, Status::overdue);
    // The same call that was refused twice now takes effect, which ties the refusals to the gate
    // and not to the command.
    model.income().setIncomeBasis(LedgerSettings::IncomeBasis::paidDate);
    EXPECT_EQ(model.income().incomeBasis(), LedgerSettings::IncomeBasis::paidDate);
}

TEST_F(IncomeCommands, InvoiceChangesFollowTheirStatusAndReportWithTheInvoicesDocument) {
    const std::string document = model.review().front().id();
    sample.invoice("draft", "D-1", Status::draft, 10'000);
    // The link to the document is what lets a failure that carries only the number, together with
    // this document's id, lead back to the invoice.
    sample.sql("UPDATE issued_invoice SET document_id = ? WHERE id = 'draft'", {document});
    model.reload();

    model.income().markSent(q("draft"));
    EXPECT_EQ(sample.stored("draft").status, Status::sent);
    EXPECT_EQ(sample.stored("draft").sentDate, StonebayOctober::today());
    // The payment day is the one passed in, 2 November, and not the clock's today, which
    // `markSent` used.
    model.income().markPaid(q("draft"), day("2026-11-02"));
    EXPECT_EQ(sample.stored("draft").status, Status::paid);
    EXPECT_EQ(model.income().invoices().front().invoice.paidDate, day("2026-11-02"));

    // A paid invoice cannot be voided: the report offers the way out for its
    // document.
    model.income().voidInvoice(q("draft"), QStringLiteral("sent twice"));
    ASSERT_TRUE(model.blocked());
    EXPECT_EQ(titles(model.blocked()->actions), Titles{"Mark it unpaid"});
    const auto paid = model.income().incomeActions(Income::Failure::paid("D-1"), q(document));
    ASSERT_EQ(titles(paid), Titles{"Mark it unpaid"});
    // Marking it unpaid returns the invoice to `sent`, and from there the void that was just
    // refused goes through.
    paid.front().run();
    EXPECT_EQ(sample.stored("draft").status, Status::sent);
    model.income().voidInvoice(q("draft"), QStringLiteral("sent twice"));
    EXPECT_EQ(sample.stored("draft").status, Status::void_);
}

TEST_F(IncomeCommands, APaymentByPayoutsOffersToUnmatchEachPayoutInsteadOfMarkingUnpaid) {
    // The stored status stays `sent`; `paidByPayouts()` goes by the amounts, and 10,000 + 20,000
    // covers the total of 30,000.
    sample.invoice("i", "M-1", Status::sent, 30'000);
    sample.payout("early", day("2026-10-15"), 10'000);
    sample.payout("late", day("2026-10-31"), 20'000);
    sample.matched("early", "i", 10'000);
    sample.matched("late", "i", 20'000);
    model.reload();
    ASSERT_TRUE(model.income().invoices().front().paidByPayouts());
    // Marking unpaid is not offered here, since the payment consists of payout matches.
    EXPECT_TRUE(model.income().incomeActions(Income::Failure::paid("M-1"), std::nullopt).empty());

    const auto payments = model.income().payments(q("i"));
    ASSERT_EQ(payments.size(), 2u);
    const auto actions = model.income().incomeActions(
        Income::Failure::matched("M-1", "the Stripe payout"), std::nullopt);
    // The expected titles are built from `payments()` itself, so the unmatch actions must follow
    // its order, with the opening of the payout last.
    Titles expected;
    for (const auto& payment : payments) {
        expected.push_back("Unmatch from the " + Format::shortDate(payment.payout.periodTo) +
                           " payout");
    }
    expected.push_back("Open the payout");
    EXPECT_EQ(titles(actions), expected);
    model.setSection(Section::review);
    model.income().setSelectedPayoutID({});
    // The opening runs before the unmatch because it leads to the first payment's payout, the very
    // match that `front()` then removes.
    actions.back().run();
    EXPECT_EQ(model.income().selectedPayoutID(), q(payments.front().payout.id));
    EXPECT_EQ(model.section(), Section::payouts);
    actions.front().run();
    EXPECT_EQ(model.income().payments(q("i")).size(), 1u);
    // Whichever match is left, the invoice is short by at least 10,000, far beyond the tolerance
    // of 150 (half a percent of 30,000).
    EXPECT_FALSE(model.income().invoices().front().paidByPayouts());
}

TEST_F(IncomeCommands, DocumentsOpenInTheReviewQueueOrTheLibraryByTheirStatus) {
    const std::string inReview = model.review().back().id();
    const std::string approved = sample.store().writer().read([](Connection& c) {
        return *c.fetchValue<std::string>(
            "SELECT id FROM document WHERE status = 'approved' LIMIT 1");
    });
    // Search and filter are set to values that could hide the document, so the checks show that
    // opening clears them and selects it in the queue.
    model.documents().setSearch(QStringLiteral("hosting"));
    model.setReviewFilter(ReviewFilter::duplicates);
    model.openDocument(q(inReview));
    EXPECT_EQ(model.documents().search(), QString());
    EXPECT_EQ(model.section(), Section::review);
    EXPECT_EQ(model.reviewFilter(), ReviewFilter::all);
    EXPECT_EQ(model.selectedReviewID(), q(inReview));

    model.documents().setLibraryKind(DocumentRecord::Kind::receipt);
    model.openDocument(q(approved));
    EXPECT_EQ(model.section(), Section::library);
    EXPECT_EQ(model.documents().libraryKind(), std::nullopt);
    EXPECT_EQ(model.selectedLibraryID(), q(approved));

    model.setSection(Section::ledger);
    // An unknown id must leave the section where it was.
    model.openDocument(QStringLiteral("no-such-document"));
    EXPECT_EQ(model.section(), Section::ledger);
}

TEST(IncomeWithoutStore, LookupsGiveTheirEmptyAnswers) {
    // The folder is declared before the model, so it outlives the model that was given its path.
    testing::TemporaryFolder home;
    AppModel model(sample_model::servicesIn(home.path(),
                                            std::make_shared<FixedClock>(StonebayOctober::now())));
    EXPECT_EQ(model.income().incomeBasis(), LedgerSettings::IncomeBasis::issueDate);
    EXPECT_TRUE(model.income().payments(q("i")).empty());
    EXPECT_FALSE(model.income().outstanding(q("p")));
    EXPECT_TRUE(model.income().proposals(q("p")).empty());
    EXPECT_EQ(model.income().client(IssuedInvoiceRecord::create("i", "b", "1", Status::sent)),
              QStringLiteral("\u2014"));
    // With no store these commands must return quietly: no crash and no report.
    model.income().markIssued(q("d"));
    model.income().refreshIncome();
    EXPECT_FALSE(model.blocked());
}

} // namespace income_commands_test
} // namespace rz
