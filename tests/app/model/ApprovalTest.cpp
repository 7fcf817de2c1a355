/*
 * Takes documents of the sample books through approval and checks what follows: the number, the
 * selection, the toast, the offers, the history and the undo steps. approve() books the document,
 * asks a question first through latePrompt(), or reports a refusal in blocked(). Closing a period
 * asks in a similar way through closePrompt(). Trust offers and bulk approvals finish in the
 * background, so the tests wait for them before looking at the outcome. Data changed in SQL goes
 * past the model, and reload() follows where its lists have to show the change.
 */
#include "HandOver/HandOverFacet.h"
#include "Ledger/LedgerFacet.h"
#include "Review/ReviewFacet.h"
#include "SampleModel.h"
#include "income/Income.h"
#include "records/EventRecord.h"

#include <QCoreApplication>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace rz {
namespace approval_test {

using sample_model::SampleModel;

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// GoogleTest builds a new fixture for each test, so none sees the approvals of another. The sample
// has to be declared before the model, which is a reference into it.
class SampleApproval : public ::testing::Test {
protected:
    SampleModel sample;
    AppModel& model = sample.model;
};

TEST_F(SampleApproval, SelectionMovesAlongTheQueueAsItStoodAndTheUndoStepPutsItBack) {
    // A copy of the queue as it stood at the start; the indexes below refer to it even after
    // documents have left the queue.
    const std::vector<std::string> queue = sample.queueIDs();
    ASSERT_EQ(queue.size(), 3u);

    // The middle one of three is approved, so the selection moves on to the third and not back to
    // the first. Eight documents of October are already numbered, hence 009.
    model.reviewing().approve(q(queue[1]));
    EXPECT_EQ(model.selectedReviewID(), q(queue[2]));
    EXPECT_EQ(model.toast(), QStringLiteral("Approved as 2026-10-009"));
    ASSERT_EQ(sample.undo.count(), 1);
    EXPECT_EQ(sample.undo.text(0), QStringLiteral("Approval of 2026-10-009"));

    // The last of the queue: the selection goes to the head of the new queue.
    model.reviewing().approve(q(queue[2]));
    EXPECT_EQ(model.selectedReviewID(), q(queue[0]));

    // Undoing takes back the booking but not the number: the redo below gives the document
    // 2026-10-010 again, the number it had before.
    sample.undo.undo();
    EXPECT_EQ(sample.document(queue[2]).status, DocumentRecord::Status::needsReview);
    EXPECT_EQ(model.selectedReviewID(), q(queue[2]));
    EXPECT_EQ(model.toast(), QStringLiteral("Approval undone. Its number stays reserved for it."));
    sample.undo.redo();
    EXPECT_EQ(sample.document(queue[2]).ledgerNo, "2026-10-010");
    EXPECT_EQ(sample.undo.count(), 2) << "a redo registers no second step";

    // A document the queue as shown does not hold: the head of the new queue.
    auto unseen = DocumentRecord::create(
        "unseen", model.entity()->id, DocumentRecord::Kind::receipt,
        DocumentRecord::OriginKind::manual, StonebayOctober::now(), StonebayOctober::now());
    unseen.docDate = LocalDate::fromIso("2026-10-30");
    unseen.currency = Currency::mad();
    unseen.totalMinor = 1000;
    sample.store().writer().write([&](Connection& c) { Record::insert(c, unseen); });
    // The redo has approved this one again, so the selection starts on a document that is no
    // longer in the queue; ending on queue[0] shows that approve() chose it.
    model.setSelectedReviewID(q(queue[2]));
    model.reviewing().approve(QStringLiteral("unseen"));
    EXPECT_EQ(model.selectedReviewID(), q(queue[0]));

    // The only one left: nothing remains to select.
    model.reviewing().approve(q(queue[0]));
    EXPECT_TRUE(model.review().empty());
    EXPECT_EQ(model.selectedReviewID(), QString());
}

TEST_F(SampleApproval, ARefusedApprovalChangesNothingButTheReport) {
    const std::vector<std::string> queue = sample.queueIDs();
    model.setSelectedReviewID(q(queue[0]));
    // This document is already approved and cannot be approved a second time. It is not the
    // selected one either, so a selection that moved would be noticed.
    const std::string approved = sample.dated("2026-10-21");

    model.reviewing().approve(q(approved));
    ASSERT_TRUE(model.blocked().has_value());
    EXPECT_FALSE(model.blocked()->message.isEmpty());
    EXPECT_EQ(model.toast(), QString());
    EXPECT_EQ(model.selectedReviewID(), q(queue[0]));
    EXPECT_EQ(sample.undo.count(), 0);
}

TEST_F(SampleApproval, ALateDocumentAsksFirstThenBooksAsASupplement) {
    const std::string cafe = sample.dated("2026-10-28");
    // Puts the document in September, which takes it only as a supplement. The queue and the
    // number of supplements waiting are noted after the reload, as the state the question must
    // leave alone.
    sample.sql("UPDATE document SET doc_date = '2026-09-20' WHERE id = ?", {cafe});
    model.reload();
    const std::vector<std::string> before = sample.queueIDs();
    const QString september = q(sample.period("2026-09-01").id);
    const std::int64_t waiting = model.handOver().pendingSupplements(september);

    model.reviewing().approve(q(cafe));
    // A question is not a refusal: the prompt is set, blocked() stays empty, and the document is
    // still in the queue.
    ASSERT_TRUE(model.reviewing().latePrompt().has_value());
    EXPECT_EQ(model.reviewing().latePrompt()->documentID, q(cafe));
    EXPECT_EQ(model.reviewing().latePrompt()->periodLabel, QStringLiteral("September 2026"));
    EXPECT_EQ(model.toast(), QString());
    EXPECT_FALSE(model.blocked().has_value());
    EXPECT_EQ(sample.queueIDs(), before);

    // The same call with an answer books the document. The S in the number marks a supplement; the
    // test leaves the digits after it open, and counts one more than before because others may
    // already be waiting.
    model.reviewing().approve(q(cafe), LateChoice::supplement);
    const std::string number = sample.document(cafe).ledgerNo.value_or("");
    EXPECT_NE(number.find("2026-09-S"), std::string::npos) << number;
    EXPECT_EQ(model.toast(), q("Approved as " + number));
    EXPECT_EQ(model.handOver().pendingSupplements(september), waiting + 1);
}

// Counting a vendor's clean approvals reads all its documents: the offer is
// read on the worker pool and lands after the approval, but not once an
// offer was answered or the store closed meanwhile.
TEST_F(SampleApproval, TheTrustOfferLandsAfterTheApprovalUnlessOvertaken) {
    // A vendor with clean approvals of its own whose defaults the document
    // already holds: no memory offer, so its trust is asked.
    const std::string document = sample.queueIDs().front();
    ASSERT_TRUE(sample.document(document).vendorId);
    const std::string vendor = *sample.document(document).vendorId;
    // The vendor takes over the category and VAT treatment of this very document, which leaves no
    // new default to offer. Automatic approval is switched off so that there is still something to
    // ask.
    sample.sql("UPDATE vendor SET auto_approve = 0, default_category_id = (SELECT category_id "
               "FROM document WHERE id = ?), default_vat_treatment = (SELECT vat_treatment FROM "
               "document WHERE id = ?) WHERE id = ?",
               {document, document, vendor});
    // Gives the vendor three approved documents without a field entered by the user, and marks
    // them as approved by the user: the clean approvals that the offer counts.
    sample.sql("UPDATE document SET vendor_id = ?, approved_by = 'user' WHERE id IN (SELECT d.id "
               "FROM document d WHERE d.status = 'approved' AND NOT EXISTS (SELECT 1 FROM field "
               "f WHERE f.document_id = d.id AND f.method = 'user') LIMIT 3)",
               {vendor});
    // The document itself must not hold a field entered by the user either.
    sample.sql("DELETE FROM field WHERE document_id = ? AND method = 'user'", {document});
    // Waits for the workers first and delivers their answers second; the other way round, an
    // answer could arrive after the events were handled.
    const auto landed = [] {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    };

    model.reviewing().approve(q(document));
    ASSERT_FALSE(model.reviewing().memoryOffer());
    // The count may already be done on its thread, but its answer needs the event loop, which has
    // not run since the approval.
    EXPECT_FALSE(model.reviewing().trustOffer());
    landed();
    ASSERT_TRUE(model.reviewing().trustOffer());
    EXPECT_EQ(model.reviewing().trustOffer()->vendorID, vendor);
    EXPECT_GE(model.reviewing().trustOffer()->cleanApprovals, 3);

    // Another offer answered while the count is read: the count is dropped.
    sample.undo.undo();
    model.reviewing().setTrustOffer(std::nullopt);
    model.reviewing().approve(q(document));
    // The declined offer is for a different vendor: answering any offer is enough to drop the
    // count under way.
    model.reviewing().decline(Edits::TrustOffer{"vendor-x", "Earlier Vendor", 4});
    landed();
    EXPECT_FALSE(model.reviewing().trustOffer());

    // The store closed meanwhile.
    sample.undo.undo();
    model.reviewing().approve(q(document));
    // The store goes while the count is still to land, so its answer must not reach a model that
    // has let go of those books.
    model.forgetStore();
    landed();
    EXPECT_FALSE(model.reviewing().trustOffer());
}

TEST_F(SampleApproval, OffersFollowEachApprovalAndTheAccountantIsNamed) {
    // An offer for a vendor made up for this test, so that an offer left standing can be told from
    // a fresh one.
    const Edits::TrustOffer earlier{"vendor-x", "Earlier Vendor", 4};
    const std::string other = sample.dated("2026-10-14");
    const std::string cafe = sample.dated("2026-10-28");
    const std::string statement = sample.dated("2026-10-31");

    // A new vendor's category is offered as its default; the trust offer
    // then stays as it was.
    model.reviewing().setTrustOffer(earlier);
    // While a memory offer is made, the trust offer is not asked again, so the earlier one
    // remains.
    model.reviewing().approve(q(cafe));
    ASSERT_TRUE(model.reviewing().memoryOffer().has_value());
    EXPECT_EQ(model.reviewing().memoryOffer()->documentID, cafe);
    EXPECT_EQ(model.reviewing().memoryOffer()->categoryName, "Meals");
    EXPECT_EQ(model.reviewing().trustOffer(), earlier);

    // No memory offer: the earlier memory offer goes at once, and the
    // owner's trust offer is asked again, the earlier one standing until
    // the answer lands.
    model.reviewing().approve(q(other));
    EXPECT_FALSE(model.reviewing().memoryOffer().has_value());
    EXPECT_EQ(model.reviewing().trustOffer(), earlier);
    // Runs the event loop until the answer arrives, for up to 20 seconds. The answer is that there
    // is nothing to offer, which clears the earlier offer.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !model.reviewing().trustOffer().has_value(); }, 20'000));

    // Under the accountant's profile the approval leaves the trust offer alone, as trusting a
    // vendor is the owner's matter.
    model.setProfile(Profile::accountant("Salma Bennani"));
    model.reviewing().setTrustOffer(earlier);
    model.reviewing().approve(q(statement));
    EXPECT_EQ(model.reviewing().trustOffer(), earlier);
    // The record says user for the accountant as well; her name is kept in the text of the event.
    EXPECT_EQ(sample.document(statement).approvedBy, DocumentRecord::ApprovedBy::user);
    // Read in the order the rows were added, so that the last one is the event of this approval.
    const auto events = sample.store().writer().read([&](Connection& c) {
        return Record::fetchAllFromSql<EventRecord>(
            c, "SELECT * FROM event WHERE document_id = ? ORDER BY rowid", {statement});
    });
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().summary, "Approved by Salma Bennani, accountant");
}

// Approving several at once under the accountant's profile names her in the
// history of each approved document, as a single approval does; the owner's
// bulk approval names nobody.
TEST_F(SampleApproval, ABulkApprovalByTheAccountantNamesHerInEachDocument) {
    const std::string cafe = sample.dated("2026-10-28");
    const std::string statement = sample.dated("2026-10-31");
    const std::string other = sample.dated("2026-10-14");
    // Counts the approval events of one document that carry exactly this text, so a result of 1
    // also rules out a second, repeated entry.
    const auto namedIn = [&](const std::string& id) {
        return sample.store().writer().read([&](Connection& c) {
            return c
                .fetchValue<std::int64_t>(
                    "SELECT count(*) FROM event WHERE document_id = ? AND kind = 'approved' "
                    "AND summary = 'Approved by Salma Bennani, accountant'",
                    {id})
                .value_or(0);
        });
    };
    // Comes before the profile changes, so this approval is the owner's. settle() lets the bulk
    // approval finish before its history is read.
    model.reviewing().approveAll({q(other)});
    ASSERT_TRUE(sample.settle());
    EXPECT_EQ(namedIn(other), 0);

    model.setProfile(Profile::accountant("Salma Bennani"));
    model.reviewing().approveAll({q(cafe), q(statement)});
    ASSERT_TRUE(sample.settle());
    EXPECT_EQ(sample.document(cafe).status, DocumentRecord::Status::approved);
    EXPECT_EQ(namedIn(cafe), 1);
    EXPECT_EQ(namedIn(statement), 1);
}

TEST_F(SampleApproval, APayoutThatMayPayInvoicesSaysSoInItsConfirmation) {
    Income income(sample.store());
    const std::string business = model.entity()->id;
    // Totals are in minor units: 50000 is 500.00 MAD and 72000 is 720.00 MAD, the amounts that the
    // payments below repeat.
    for (const auto& [number, total] : {std::pair{"F-201", 50000}, std::pair{"F-202", 72000}}) {
        income.recordManual(number, "Atelier Sud", *LocalDate::fromIso("2026-10-02"), std::nullopt,
                            Money{total, Currency::mad()}, std::nullopt, StonebayOctober::today(),
                            StonebayOctober::now());
    }
    const std::string path = "originals/2026/payouts.csv";
    // Two payments match F-201 and one matches F-202. Their sum, 500.00 + 500.00 + 720.00 =
    // 1720.00, is the 172000 given below as the total of the payout.
    const std::string csv = "Date,Type,Currency,Gross,Fee,Net,Transaction ID,Name\n"
                            "2026-10-20,Payment,MAD,500.00,0.00,500.00,A1,Atelier Sud\n"
                            "2026-10-21,Payment,MAD,500.00,0.00,500.00,A3,Atelier Sud\n"
                            "2026-10-22,Payment,MAD,720.00,0.00,720.00,A2,Atelier Sud\n";
    sample.store().writeFile(std::vector<std::uint8_t>(csv.begin(), csv.end()), path);
    auto payout = DocumentRecord::create("payout-document", business, DocumentRecord::Kind::payout,
                                         DocumentRecord::OriginKind::manual, StonebayOctober::now(),
                                         StonebayOctober::now());
    payout.mime = "text/csv";
    // Has to be the path the file was written to, because the single payments stand in that file
    // and not in the record.
    payout.originalPath = path;
    payout.docDate = LocalDate::fromIso("2026-10-25");
    payout.currency = Currency::mad();
    payout.totalMinor = 172000;
    sample.store().writer().write([&](Connection& c) { Record::insert(c, payout); });
    model.reload();

    model.reviewing().approve(QStringLiteral("payout-document"));
    const std::string number = sample.document("payout-document").ledgerNo.value_or("");
    // Two payouts of 500.00 are both proposed F-201: two invoices, not three.
    EXPECT_EQ(model.toast(),
              q("Approved as " + number + " \u00B7 it may pay 2 of your invoices: see Payouts"));
}

TEST_F(SampleApproval, ADocumentBookedAgainInAnotherPeriodIsFollowedAsItsFreshCopy) {
    const std::string cafe = sample.dated("2026-10-28");
    // Approving and undoing leaves the document in review with an October number still reserved
    // for it.
    model.reviewing().approve(q(cafe));
    sample.undo.undo();
    ASSERT_EQ(sample.document(cafe).status, DocumentRecord::Status::needsReview);
    // In November the reserved October number no longer fits, so the next approval books a fresh
    // copy under the first number of the new month.
    sample.sql("UPDATE document SET doc_date = '2026-11-02' WHERE id = ?", {cafe});
    model.reload();

    model.reviewing().approve(q(cafe));
    EXPECT_EQ(model.toast(), QStringLiteral("Approved as 2026-11-001"));
    // The copy has an id of its own, so it is looked up by the number it was given.
    const std::string copy = sample.store().writer().read([&](Connection& c) {
        return c
            .fetchValue<std::string>("SELECT id FROM document WHERE ledger_no = ?",
                                     {std::string("2026-11-001")})
            .value();
    });
    ASSERT_NE(copy, cafe);

    // Undone, the copy that holds the number goes back to review.
    sample.undo.undo();
    EXPECT_FALSE(model.blocked().has_value());
    EXPECT_EQ(sample.document(copy).status, DocumentRecord::Status::needsReview);
    EXPECT_EQ(model.selectedReviewID(), q(copy));
}

TEST_F(SampleApproval, ClosingAPeriodWithDocumentsInReviewAsksThenClosesAnyway) {
    const QString october = q(sample.period("2026-10-01").id);
    // The latest three come newest first, 008 before 007 before 006, while the count covers all
    // eight.
    const LedgerFacet::RecentApproved recent = model.ledger().recentApproved();
    EXPECT_EQ(recent.count, 8);
    ASSERT_EQ(recent.latest.size(), 3u);
    EXPECT_EQ(recent.latest[0].ledgerNo, "2026-10-008");
    EXPECT_EQ(recent.latest[2].ledgerNo, "2026-10-006");

    // With false, documents still in review make the call ask instead of closing; true, further
    // down, is the answer that closes anyway.
    model.ledger().close(october, false);
    ASSERT_TRUE(model.closePrompt().has_value());
    EXPECT_EQ(model.closePrompt()->periodID, october);
    EXPECT_EQ(model.closePrompt()->message,
              QStringLiteral("3 documents still need review. Close anyway? They will be booked as "
                             "a supplement when approved."));
    EXPECT_EQ(sample.period("2026-10-01").status, PeriodRecord::Status::open);

    model.ledger().close(october, true);
    EXPECT_EQ(sample.period("2026-10-01").status, PeriodRecord::Status::closed);
    EXPECT_EQ(model.errorMessage(), QString());
    // No open period is left to summarise.
    EXPECT_EQ(model.ledger().recentApproved().count, 0);
    EXPECT_TRUE(model.ledger().recentApproved().latest.empty());

    // A refusal of another kind is a plain message, never the prompt.
    model.setClosePrompt(std::nullopt);
    model.ledger().close(q(sample.period("2026-09-01").id), false);
    EXPECT_FALSE(model.errorMessage().isEmpty());
    EXPECT_FALSE(model.closePrompt().has_value());
}

TEST_F(SampleApproval, AReadOnlyCopyNeitherApprovesNorCloses) {
    const std::vector<std::string> queue = sample.queueIDs();
    // Marks the open books as a received copy, which turns the approval and the closing below into
    // refusals.
    model.setBundleCopy(
        BundleCopyInfo{"bundle.zip", "00", StonebayOctober::now(), "Stone Bay", "October 2026"});

    model.reviewing().approve(q(queue[0]));
    // Closing anyway is already agreed to with true, so the documents in review are not what stops
    // it: the period stays open because the copy is read-only.
    model.ledger().close(q(sample.period("2026-10-01").id), true);
    EXPECT_EQ(sample.document(queue[0]).status, DocumentRecord::Status::needsReview);
    EXPECT_EQ(sample.period("2026-10-01").status, PeriodRecord::Status::open);
    ASSERT_TRUE(model.blocked().has_value());
    EXPECT_EQ(model.blocked()->message,
              QStringLiteral(
                  "A read-only copy of the bundle you were sent. You can read, search, leave notes "
                  "for the owner, set category codes and hand it over again."));
}

} // namespace approval_test
} // namespace rz
