/*
 * Checks that approvals, rejections and bulk approvals can be taken back, and approvals repeated,
 * while ledger numbers stay reserved and without gaps. The tests take ids from the sample's queue,
 * act through model.reviewing() and step the sample's undo stack. They then compare the stored
 * record with what the model shows, such as section, selection, toast or a blocked message. Single
 * approvals and rejections are checked right after the call, whereas bulk approvals and their undo
 * are followed by settle() before the next step.
 */
#include "Review/ReviewFacet.h"
#include "SampleModel.h"

#include <gtest/gtest.h>

namespace rz {
namespace review_undo_test {

using sample_model::SampleModel;

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

class ReviewUndo : public ::testing::Test {
protected:
    SampleModel sample;
    // Both references point into sample, so sample has to be declared before them: members are
    // initialised in the order of their declaration.
    AppModel& model = sample.model;
    QUndoStack& undo = sample.undo;
};

TEST_F(ReviewUndo, TheMenuNamesEachStepAndARedoApprovesAgainUnderTheKeptNumber) {
    const std::string id = sample.queueIDs().at(0);
    model.reviewing().approve(q(id));
    const std::string number = sample.document(id).ledgerNo.value();
    EXPECT_EQ(undo.undoText(), q("Approval of " + number));

    // Moving away first makes the return visible: undoing the approval must lead back to the
    // review section and select the document.
    model.setSection(Section::ledger);
    undo.undo();
    EXPECT_EQ(model.section(), Section::review);
    EXPECT_EQ(model.selectedReviewID(), q(id));
    EXPECT_EQ(model.toast(), QStringLiteral("Approval undone. Its number stays reserved for it."));
    EXPECT_EQ(sample.document(id).status, DocumentRecord::Status::needsReview);
    EXPECT_EQ(sample.document(id).ledgerNo, number) << "the number stays reserved";
    ASSERT_TRUE(undo.canRedo());
    // The redo text carries no number, although the undo text does, both before the undo and again
    // after the redo.
    EXPECT_EQ(undo.redoText(), QStringLiteral("Approval"));

    undo.redo();
    EXPECT_EQ(sample.document(id).status, DocumentRecord::Status::approved);
    EXPECT_EQ(sample.document(id).ledgerNo, number);
    EXPECT_EQ(undo.undoText(), q("Approval of " + number));
    // The redo runs the same step again instead of pushing a second one, so the stack still holds
    // one entry.
    EXPECT_EQ(undo.count(), 1);

    // Round again: the step keeps working after a redo.
    undo.undo();
    EXPECT_EQ(sample.document(id).status, DocumentRecord::Status::needsReview);
}

TEST_F(ReviewUndo, AnUndoneApprovalComesBackWithWhatItHadToCheck) {
    const std::string id = sample.queueIDs().at(0);
    // The reasons are written directly into the record, so the model knows them only after the
    // reload() below.
    sample.sql("UPDATE document SET review_reasons_json = ? WHERE id = ?",
               {std::string(R"([{"code":"OCR_LOW_CONFIDENCE","field":"total",)"
                            R"("text":"The total was hard to read."}])"),
                id});
    model.reload();
    ASSERT_TRUE(model.item(q(id)).has_value());
    // A copy, so it can still be compared after approval and undo have changed the item.
    const auto before = model.item(q(id))->reasons;
    ASSERT_EQ(before.size(), 1u);

    model.reviewing().approve(q(id));
    ASSERT_EQ(sample.document(id).status, DocumentRecord::Status::approved);
    undo.undo();
    const auto item = model.item(q(id));
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->document.status, DocumentRecord::Status::needsReview);
    EXPECT_EQ(item->reasons, before) << "the queue shows it to check again";

    // Redone and undone again: the same reasons once more.
    undo.redo();
    // While the document is approved its record holds an empty list, so the reasons expected after
    // the second undo cannot come from that column as it stands here.
    EXPECT_EQ(sample.document(id).reviewReasonsJson, "[]");
    undo.undo();
    EXPECT_EQ(model.item(q(id))->reasons, before);
}

TEST_F(ReviewUndo, AnUndoTheLedgerRefusesLeavesNeitherStepBehind) {
    const std::string id = sample.queueIDs().at(0);
    model.reviewing().approve(q(id));
    // The period closed between the approval and the undo.
    sample.sql("UPDATE period SET status = 'closed' WHERE id = ?",
               {sample.document(id).periodId.value()});

    undo.undo();
    // The refusal is reported through blocked() and the document stays approved. The step itself
    // must leave the stack, or the menu would go on offering an undo or redo for it.
    ASSERT_TRUE(model.blocked().has_value());
    EXPECT_EQ(sample.document(id).status, DocumentRecord::Status::approved);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(undo.canRedo()) << "no redo offered after a refused undo";
}

TEST_F(ReviewUndo, AnUndoneRejectionComesBackToReviewAndCannotBeRedone) {
    const std::string id = sample.queueIDs().at(1);
    model.setSection(Section::ledger);
    // This document was never approved, so undoing its rejection returns it to the queue, and the
    // view moves from the ledger to review with it.
    model.reviewing().reject(q(id), false, QStringLiteral("Personal"));
    EXPECT_EQ(undo.undoText(), QStringLiteral("Reject"));

    undo.undo();
    EXPECT_EQ(sample.document(id).status, DocumentRecord::Status::needsReview);
    EXPECT_EQ(model.section(), Section::review);
    EXPECT_EQ(model.selectedReviewID(), q(id));
    EXPECT_EQ(model.toast(), QStringLiteral("Rejection undone."));
    EXPECT_FALSE(undo.canRedo());
}

TEST_F(ReviewUndo, AnUndoneVoidGoesBackIntoTheLedgerLeavingSectionAndSelection) {
    const std::vector<std::string> queue = sample.queueIDs();
    // Approving first is what makes the following rejection a void. Its undo must lead back to
    // approved, not to needsReview as for a document rejected straight from the queue.
    model.reviewing().approve(q(queue[0]));
    model.reviewing().reject(q(queue[0]), false, QStringLiteral("Paid twice"));
    ASSERT_EQ(sample.document(queue[0]).status, DocumentRecord::Status::rejected);
    ASSERT_TRUE(sample.document(queue[0]).ledgerNo.has_value()) << "a void keeps its number";
    // Section and selection are set to something other than the voided document, so any jump made
    // by the undo would show.
    model.setSection(Section::ledger);
    model.setSelectedReviewID(q(queue[1]));

    undo.undo();
    EXPECT_EQ(sample.document(queue[0]).status, DocumentRecord::Status::approved);
    EXPECT_EQ(model.section(), Section::ledger);
    EXPECT_EQ(model.selectedReviewID(), q(queue[1]));
    EXPECT_EQ(model.toast(), QStringLiteral("Rejection undone."));
}

TEST_F(ReviewUndo, AStepLeftInTheMenuDoesNothingOnceTheStoreIsClosed) {
    const std::string id = sample.queueIDs().at(0);
    model.reviewing().approve(q(id));
    model.forgetStore();
    // Clears the message left by earlier steps, so an empty toast after the undo proves that the
    // undo itself said nothing.
    model.setToast({});

    undo.undo();
    EXPECT_EQ(model.toast(), QString());
    EXPECT_FALSE(model.blocked().has_value());
    EXPECT_FALSE(undo.canRedo());
}

// If the first approval gets number n, the second gets n+1 and keeps it while undone, so the bulk
// approval of the third has to take n+2. Each document is later approved again and must return to
// its kept number; a fresh one would leave a hole in the sequence.
TEST_F(ReviewUndo, NumbersStayWithoutGapsThroughAnyMixOfUndoRedoAndBulkApproval) {
    const std::vector<std::string> queue = sample.queueIDs();
    ASSERT_EQ(queue.size(), 3u);
    model.reviewing().approve(q(queue[0]));
    model.reviewing().approve(q(queue[1]));
    undo.undo();                         // the second goes back, its number kept
    model.reviewing().approveAll({q(queue[2])}); // bulk approval on top
    ASSERT_TRUE(sample.settle());
    undo.undo();                         // the batch goes back
    ASSERT_TRUE(sample.settle());
    model.reviewing().approve(q(queue[2]));      // and is approved singly
    model.reviewing().approveAll({q(queue[1])}); // the undone one, by bulk this time
    ASSERT_TRUE(sample.settle());
    undo.undo();
    ASSERT_TRUE(sample.settle());
    model.reviewing().approve(q(queue[1])); // and singly

    for (const std::string& id : queue) {
        EXPECT_EQ(sample.document(id).status, DocumentRecord::Status::approved) << id;
    }
    // Every number of the month handed out once, none skipped.
    const std::vector<std::string> numbers = sample.store().writer().read([](Connection& c) {
        std::vector<std::string> found;
        // Sorting is by text, which matches the numeric order only while the numbers have the same
        // width.
        for (const Row& row : c.fetchAll("SELECT ledger_no FROM document "
                                         "WHERE ledger_no LIKE '2026-10-%' ORDER BY ledger_no")) {
            found.push_back(row.get<std::string>(0));
        }
        return found;
    });
    ASSERT_FALSE(numbers.empty());
    // Cuts off the eight characters "2026-10-", so "2026-10-0007" would give 7. The count starts
    // from the lowest number found, which need not be 1.
    const int first = std::stoi(numbers.front().substr(8));
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // Demands consecutive values, so a number given out twice fails here just as a skipped one
        // does.
        EXPECT_EQ(std::stoi(numbers[i].substr(8)), first + static_cast<int>(i)) << numbers[i];
    }
}

} // namespace review_undo_test
} // namespace rz
