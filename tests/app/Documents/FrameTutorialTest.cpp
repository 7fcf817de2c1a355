/*
 * Drives the review tutorial through SetupFacet: planning its steps from the queue, moving on as
 * documents leave, ending it, and giving the count of messages looked at when the queue is empty.
 * The pending mark lives in the sample's store, while section, profile, queue and selection are
 * set on the model; SetUp puts both in the state in which a start is due. From there the tests
 * replace the queue or the steps, or change one condition, then call the facet and read back the
 * tutorial, selection, toast and mark.
 */
#include "Documents/DocumentsFrame.h"
#include "Intake/IntakeFacet.h"
#include "Setup/SetupFacet.h"
#include "app/model/SampleModel.h"
#include "income/ReviewTutorial.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace rz {
namespace frame_tutorial_test {

using sample_model::SampleModel;
using Lesson = ReviewTutorial::Lesson;

// A queue item of the sample's first document, with another id, the
// reasons' fields and the confidences given.
ReviewItem queued(const ReviewItem& like, const std::string& id,
                  std::vector<std::optional<std::string>> reasonFields,
                  std::map<std::string, double> confidence) {
    ReviewItem item = like;
    item.document.id = id;
    item.reasons.clear();
    // A nullopt entry becomes a reason that names no field.
    for (auto& field : reasonFields) {
        item.reasons.push_back({"CHECK", "Check it", std::move(field)});
    }
    item.confidence = std::move(confidence);
    return item;
}

class FrameTutorial : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(sample.model.review().empty());
        ReviewTutorial::markPending(sample.store(), sample.clock->now());
        sample.model.setSection(Section::review);
    }

    void queue(std::vector<ReviewItem> items) { sample.model.setReview(std::move(items)); }
    // Refers into the model's queue, so a test that calls queue() copies the item first.
    const ReviewItem& first() const { return sample.model.review().front(); }

    SampleModel sample;
};

TEST_F(FrameTutorial, StartsOverTheQueueWithTheGreenDocumentFirstAndSelectsIt) {
    // Only the six extracted fields count towards all green: a low "lines"
    // confidence leaves B green, a low vendor keeps A from it.
    const ReviewItem like = first();
    queue({queued(like, "A", {}, {{"vendor", 0.5}, {"total", 0.99}}),
           queued(like, "B", {}, {{"vendor", 0.99}, {"total", 0.97}, {"lines", 0.1}}),
           queued(like, "C", {std::nullopt, std::string("total")}, {{"total", 0.6}})});
    // A multiple selection and the editing mode are set so that the start has something to clear.
    sample.model.setMultiSelection({QStringLiteral("A"), QStringLiteral("C")});
    sample.model.setEditing(true);

    sample.model.setup().startTutorialIfPending();

    ASSERT_TRUE(sample.model.setup().tutorial());
    const auto& steps = sample.model.setup().tutorial()->steps;
    // The plan is not in queue order. B is all green and comes first; C follows with the field its
    // second reason names, as the first names none; A, with its vendor at 0.5 and no reasons, is
    // left for the category lesson.
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0], (ReviewTutorial::Step{"B", Lesson::allGreen, std::nullopt}));
    EXPECT_EQ(steps[1], (ReviewTutorial::Step{"C", Lesson::check, "total"}));
    EXPECT_EQ(steps[2], (ReviewTutorial::Step{"A", Lesson::category, std::nullopt}));
    EXPECT_EQ(sample.model.setup().tutorial()->index, 0);
    EXPECT_EQ(sample.model.selectedReviewID(), QStringLiteral("B"));
    EXPECT_TRUE(sample.model.multiSelection().isEmpty());
    EXPECT_FALSE(sample.model.editing());
}

TEST_F(FrameTutorial, DoesNotStartWhereItIsNotDue) {
    struct Case {
        const char* name;
        std::function<void(SampleModel&)> arrange;
    };
    // Each case undoes one condition of an otherwise due start, so a tutorial that does start
    // points to the condition that was ignored.
    for (const Case& c : std::vector<Case>{
             {"in the library", [](SampleModel& s) { s.model.setSection(Section::library); }},
             {"without a section", [](SampleModel& s) { s.model.setSection(std::nullopt); }},
             {"for the accountant",
              [](SampleModel& s) { s.model.setProfile(Profile::accountant("Nadia")); }},
             {"with an empty queue", [](SampleModel& s) { s.model.setReview({}); }},
             {"once done",
              [](SampleModel& s) { ReviewTutorial::markDone(s.store(), s.clock->now()); }},
         }) {
        SampleModel fresh;
        ReviewTutorial::markPending(fresh.store(), fresh.clock->now());
        fresh.model.setSection(Section::review);
        // A start would overwrite this id with that of its first step, so finding it again shows
        // that the selection was not touched.
        fresh.model.setSelectedReviewID(QStringLiteral("kept"));
        c.arrange(fresh);
        fresh.model.setup().startTutorialIfPending();
        EXPECT_FALSE(fresh.model.setup().tutorial()) << c.name;
        EXPECT_EQ(fresh.model.selectedReviewID(), QStringLiteral("kept")) << c.name;
    }
}

TEST_F(FrameTutorial, ARunningTutorialIsNotPlannedAgain) {
    sample.model.setup().startTutorialIfPending();
    ASSERT_TRUE(sample.model.setup().tutorial());
    // Moved to step 1 by hand: a second planning would set the index back to 0.
    sample.model.setup().setTutorial(TutorialState{sample.model.setup().tutorial()->steps, 1});
    sample.model.setup().startTutorialIfPending();
    EXPECT_EQ(sample.model.setup().tutorial()->index, 1);
}

TEST_F(FrameTutorial, MovesToTheNextStepWhoseDocumentStillWaits) {
    const ReviewItem like = first();
    const std::vector<ReviewTutorial::Step> steps{{"A", Lesson::allGreen, std::nullopt},
                                                  {"B", Lesson::check, "total"},
                                                  {"C", Lesson::category, std::nullopt}};
    struct Case {
        const char* name;
        std::int64_t from;
        bool next;
        std::vector<std::string> waiting;
        std::int64_t to;
    };
    // The search begins at the current step, or one later with next, and takes the first step
    // whose document is in the queue. From 0 with next and only A and C waiting, B is passed over
    // and the index becomes 2. From 1 with B gone, A still waits but lies behind, so the index is
    // 2 again.
    for (const Case& c : std::vector<Case>{
             {"the current one still waits", 0, false, {"A", "B", "C"}, 0},
             {"next", 0, true, {"A", "B", "C"}, 1},
             {"the current one was approved", 0, false, {"B", "C"}, 1},
             {"next skips one that left", 0, true, {"A", "C"}, 2},
             {"an earlier one is not gone back to", 1, false, {"A", "C"}, 2},
         }) {
        std::vector<ReviewItem> items;
        for (const auto& id : c.waiting) {
            items.push_back(queued(like, id, {}, {}));
        }
        queue(items);
        sample.model.setup().setTutorial(TutorialState{steps, c.from});
        sample.model.setSelectedReviewID(QString::fromStdString(steps[c.from].documentID));
        // Created after setTutorial, so that only what advanceTutorial signals is counted.
        QSignalSpy changed(&sample.model.setup(), &SetupFacet::tutorialChanged);

        sample.model.setup().advanceTutorial(c.next);

        ASSERT_TRUE(sample.model.setup().tutorial()) << c.name;
        EXPECT_EQ(sample.model.setup().tutorial()->index, c.to) << c.name;
        EXPECT_EQ(sample.model.selectedReviewID().toStdString(), steps[c.to].documentID) << c.name;
        // Staying on the step writes nothing.
        EXPECT_EQ(changed.count(), c.from == c.to ? 0 : 1) << c.name;
    }
}

TEST_F(FrameTutorial, EndsAsFinishedWhenNoStepDocumentWaits) {
    const ReviewItem like = first();
    const std::vector<ReviewTutorial::Step> steps{{"A", Lesson::allGreen, std::nullopt},
                                                  {"B", Lesson::category, std::nullopt}};
    for (const bool next : {false, true}) {
        // The pass before cleared the mark and left its toast; both are reset so that each pass
        // proves its own ending.
        ReviewTutorial::markPending(sample.store(), sample.clock->now());
        sample.model.setToast({});
        // Next on the last step, or both documents gone at once.
        queue(next ? std::vector<ReviewItem>{queued(like, "A", {}, {}), queued(like, "B", {}, {})}
                   : std::vector<ReviewItem>{queued(like, "Z", {}, {})});
        // With next, the index is 1, the last step, and nothing comes after it. Without, the
        // search starts at 0 and finds neither A nor B, since Z belongs to no step.
        sample.model.setup().setTutorial(TutorialState{steps, next ? 1 : 0});

        sample.model.setup().advanceTutorial(next);

        EXPECT_FALSE(sample.model.setup().tutorial()) << next;
        EXPECT_EQ(sample.model.toast(),
                  QStringLiteral("That's the loop. The rest of the queue works the same way; "
                                 "Ctrl+/ lists every key."))
            << next;
        EXPECT_FALSE(ReviewTutorial::isPending(sample.store())) << next;
    }
}

TEST_F(FrameTutorial, SkippingEndsWithoutAToastAndAdvancingWithoutATutorialDoesNothing) {
    sample.model.setup().startTutorialIfPending();
    ASSERT_TRUE(sample.model.setup().tutorial());
    // Passing false ends the tutorial as skipped: the mark is cleared as after finishing, but no
    // message is shown.
    sample.model.setup().endTutorial(false);
    EXPECT_FALSE(sample.model.setup().tutorial());
    EXPECT_TRUE(sample.model.toast().isEmpty());
    EXPECT_FALSE(ReviewTutorial::isPending(sample.store()));

    sample.model.setup().advanceTutorial(true);
    EXPECT_FALSE(sample.model.setup().tutorial());
    EXPECT_TRUE(sample.model.toast().isEmpty());
}

class FrameNothingFound : public FrameTutorial {
protected:
    void SetUp() override {
        // The frame follows the interface language: keep its store in memory.
        LanguageStore::installShared(std::make_unique<LanguageStore>(
            std::make_shared<MemoryPreferences>(), PlatformLanguages{{"en_GB"}, "GB"}));
        // Must come before the rejection below: the base set-up needs a document in the queue, and
        // it marks the tutorial pending.
        FrameTutorial::SetUp();
        // Everything the first scan brought was thrown away: nothing to
        // review, and nothing else that counts.
        sample.sql("UPDATE document SET status = 'rejected'");
        sample.model.reload();
        ASSERT_TRUE(sample.model.review().empty());
        // Counted from the store, so the expected number follows the sample's data.
        messages = sample.store().writer().read([](Connection& c) {
            return c.fetchValue<std::int64_t>("SELECT count(*) FROM message").value();
        });
    }
    std::int64_t messages = 0;
};

TEST_F(FrameNothingFound, GivesTheMessagesLookedAtOnlyInTheOwnersEmptyReviewQueue) {
    // No scan runs here, so the count is given at once, without a wait after the tutorial became
    // due.
    const Instant now = sample.clock->now();
    EXPECT_EQ(sample.model.setup().nothingFoundYet(now), messages);

    sample.model.setSection(Section::library);
    EXPECT_EQ(sample.model.setup().nothingFoundYet(now), std::nullopt);
    sample.model.setSection(std::nullopt);
    EXPECT_EQ(sample.model.setup().nothingFoundYet(now), std::nullopt);
    // Back to review before the profile changes, so that each check has only one condition wrong.
    sample.model.setSection(Section::review);

    sample.model.setProfile(Profile::accountant("Nadia"));
    EXPECT_EQ(sample.model.setup().nothingFoundYet(now), std::nullopt);
    sample.model.setProfile(Profile::owner());

    // A blank item will do: it is enough that the queue is not empty.
    sample.model.setReview({ReviewItem{}});
    EXPECT_EQ(sample.model.setup().nothingFoundYet(now), std::nullopt);
}

TEST_F(FrameNothingFound, TheDetailPaneAsksAtTheModelsClockWhileNothingIsSelected) {
    DocumentsFrame frame;
    frame.setModel(&sample.model);
    EXPECT_TRUE(frame.watchesNothingFound());
    // The cast settles the variant's type, since std::int64_t and qint64 can be different types of
    // the same size.
    EXPECT_EQ(frame.nothingFound(), QVariant::fromValue(static_cast<qint64>(messages)));
    // Once the tutorial is over the card is no longer due.
    sample.model.setup().endTutorial(false);
    // An invalid variant stands for no card.
    EXPECT_FALSE(frame.nothingFound().isValid());
}

TEST_F(FrameNothingFound, WhileAScanRunsWaitsFiveMinutesFromWhenTheTutorialWasDue) {
    const Instant due = sample.clock->now();
    // First a mailbox in progress, then a busy file with the mail progress cleared: either alone
    // counts as a running scan. At 299 seconds there is still no answer; at exactly 300 the count
    // is given even though the scan goes on.
    for (const bool mail : {true, false}) {
        if (mail) {
            sample.model.intake().setMailProgress(
                {{QStringLiteral("inbox"), QStringLiteral("3 of 9")}});
        } else {
            sample.model.intake().setMailProgress({});
            sample.model.setBusy({QStringLiteral("scan.pdf")});
        }
        EXPECT_EQ(sample.model.setup().nothingFoundYet(due + std::chrono::seconds(299)),
                  std::nullopt)
            << mail;
        EXPECT_EQ(sample.model.setup().nothingFoundYet(due + std::chrono::seconds(300)), messages)
            << mail;
    }
}

} // namespace frame_tutorial_test
} // namespace rz
