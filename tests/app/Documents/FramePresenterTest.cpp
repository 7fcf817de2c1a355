/*
 * Checks what the detail pane shows for a given state of the model: which document, whether it
 * asks if nothing was found, the empty-state texts and the page preference. The first tests set
 * section, selections and queue on the model and call the free frame functions; the later ones
 * attach a DocumentsFrame and watch it through a reload, a new selection or an approval. Each test
 * has its own sample books, but the language and its store are shared by the process, so SetUp
 * installs a fresh store and the test that changes the language sets English again.
 */
#include "Documents/DocumentsFacet.h"
#include "Documents/DocumentsFrame.h"
#include "Review/ReviewFacet.h"
#include "Setup/SetupFacet.h"
#include "app/model/SampleModel.h"
#include "income/ReviewTutorial.h"
#include "model/Format.h"
#include "theme/LanguageStore.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace rz {
namespace frame_presenter_test {

using sample_model::SampleModel;

// The presenters follow the interface language: a language store over
// preferences in memory, so that no test reads this computer's settings.
void useLanguageInMemory() {
    LanguageStore::installShared(std::make_unique<LanguageStore>(
        std::make_shared<MemoryPreferences>(), PlatformLanguages{{"en_GB"}, "GB"}));
}

class FramePresenter : public ::testing::Test {
protected:
    void SetUp() override {
        useLanguageInMemory();
        // Fatal, because the tests read reviewID(0), reviewID(1) and the library's last document:
        // on a smaller sample at() would throw and back() would be undefined.
        ASSERT_GE(sample.model.review().size(), 2u);
        ASSERT_GE(sample.model.documents().library().size(), 1u);
    }

    QString reviewID(std::size_t index) const {
        return QString::fromStdString(sample.model.review().at(index).id());
    }
    // An empty string stands for no document, which lets the cases compare ids alone.
    QString selected() const {
        const ReviewItem* item = frameSelectedItem(sample.model);
        return item ? QString::fromStdString(item->id()) : QString();
    }

    SampleModel sample;
};

TEST_F(FramePresenter, TheDetailPaneFollowsTheSelectionOfTheSectionShown) {
    AppModel& model = sample.model;
    const QString inReview = reviewID(1);
    const QString inLibrary = QString::fromStdString(model.documents().library().back().id());
    struct Case {
        const char* name;
        std::optional<Section> section;
        QString reviewSelection;
        QString librarySelection;
        QString shown;
    };
    // Section and both selections are set anew in each pass, since the cases share one model. In
    // the library only the library's id counts; for review, sign and no section the review id
    // does. An id missing from the queue gives no document. The last case works out its answer
    // from the queue, because the sample's last library document may also wait for review.
    for (const Case& c : std::vector<Case>{
             {"review", Section::review, inReview, inLibrary, inReview},
             {"library", Section::library, inReview, inLibrary, inLibrary},
             {"library ignores the review's selection", Section::library, inReview, {}, {}},
             {"review ignores the library's selection", Section::review, {}, inLibrary, {}},
             {"sign follows the review queue", Section::sign, inReview, inLibrary, inReview},
             {"no section follows the review queue", std::nullopt, inReview, {}, inReview},
             {"an id no longer in the queue", Section::review, QStringLiteral("gone"), {}, {}},
             {"the library's id in the review queue",
              Section::review,
              inLibrary,
              {},
              std::any_of(
                  model.review().begin(), model.review().end(),
                  [&](const ReviewItem& item) { return item.id() == inLibrary.toStdString(); })
                  ? inLibrary
                  : QString()},
         }) {
        model.setSection(c.section);
        model.setSelectedReviewID(c.reviewSelection);
        model.setSelectedLibraryID(c.librarySelection);
        EXPECT_EQ(selected(), c.shown) << c.name;
    }
}

TEST_F(FramePresenter, AsksWhetherNothingWasFoundOnlyInAnEmptyReviewQueueWithNothingSelected) {
    AppModel& model = sample.model;
    // A copy, so the documents can be put back after a case has emptied the model's queue.
    const auto queue = model.review();
    struct Case {
        const char* name;
        std::optional<Section> section;
        bool emptyQueue;
        bool watches;
    };
    for (const Case& c : std::vector<Case>{
             {"review, empty", Section::review, true, true},
             {"review, documents waiting", Section::review, false, false},
             {"library, empty queue", Section::library, true, false},
             {"sign, empty queue", Section::sign, true, false},
             {"no section, empty queue", std::nullopt, true, false},
         }) {
        model.setReview(c.emptyQueue ? AppModel::ReviewItems{} : queue);
        model.setSection(c.section);
        // With nothing selected in each case, the answer rests on the section and the queue alone.
        model.setSelectedReviewID({});
        EXPECT_EQ(frameWatchesNothingFound(model), c.watches) << c.name;
    }
}

TEST_F(FramePresenter, TheEmptyStateSaysPickInTheLibraryAllDoneElsewhereAndNothingYetWhenEmpty) {
    struct Case {
        const char* locale;
        std::optional<Section> section;
        std::int64_t documents;
        const char* title;
        const char* below;
    };
    const char* waiting = "Documents you add, and those your mailboxes and folders bring, wait "
                          "here to be reviewed.";
    // Outside the library the count decides: 0 documents give "Nothing here yet", 1 or 3 give "All
    // done". The library asks for a pick and leaves the second line empty.
    for (const Case& c : std::vector<Case>{
             {"en", Section::library, 3, "Pick a document", ""},
             {"en", Section::review, 3, "All done", "Everything that came in is in the ledger."},
             {"en", std::nullopt, 1, "All done", "Everything that came in is in the ledger."},
             // A new, empty business has done nothing yet.
             {"en", Section::review, 0, "Nothing here yet", waiting},
             {"fr", Section::library, 3, "Choisissez un document", ""},
             {"fr", Section::sign, 3, "Tout est fait",
              "Tout ce qui est arrivé est dans le registre."},
             {"fr", Section::review, 0, "Rien pour l’instant",
              "Les documents que vous ajoutez, et ceux qu’apportent vos boîtes mail et "
              "vos dossiers, attendent ici d’être vérifiés."},
             {"ar", Section::library, 3, "اختر مستندًا", ""},
             {"ar", Section::review, 3, "انتهى كل شيء", "كل ما وصل موجود في السجل."},
             {"ar", Section::review, 0, "لا شيء هنا بعد",
              "المستندات التي تضيفها، وتلك التي تجلبها صناديق بريدك ومجلداتك، تنتظر هنا "
              "لتُراجَع."},
         }) {
        Interface::setLocale([&] { return std::string(c.locale); });
        const FrameEmptyState state = frameEmptyState(c.section, c.documents);
        EXPECT_EQ(state.title, QString::fromUtf8(c.title)) << c.locale;
        EXPECT_EQ(state.below, QString::fromUtf8(c.below)) << c.locale;
    }
    // The last function set refers to a case of the loop above, which is gone by now; it has to be
    // replaced before another text is asked for.
    Interface::setLocale([] { return std::string("en"); });
}

TEST_F(FramePresenter, ThePageShowsUntilThisComputerSaidOtherwise) {
    EXPECT_TRUE(frameShowsPage(sample.model));
    // The answer is read from the preferences at the time of the call, so a changed value counts
    // without a reload.
    sample.model.services().preferences->setValue(showPageKey, false);
    EXPECT_FALSE(frameShowsPage(sample.model));
    sample.model.services().preferences->setValue(showPageKey, true);
    EXPECT_TRUE(frameShowsPage(sample.model));
}

TEST_F(FramePresenter, BeingShownStartsTheTutorialAndEachReloadKeepsItOnAWaitingDocument) {
    AppModel& model = sample.model;
    // The mark has to be in the store before shown(), which starts the tutorial only while it is
    // pending.
    ReviewTutorial::markPending(sample.store(), sample.clock->now());
    model.setSection(Section::review);
    DocumentsFrame frame;
    frame.setModel(&model);
    frame.shown();
    ASSERT_TRUE(model.setup().tutorial());
    ASSERT_GE(model.setup().tutorial()->steps.size(), 2u);
    // A copy: the model's tutorial changes with the first reload and is gone after the second.
    const auto steps = model.setup().tutorial()->steps;
    EXPECT_EQ(frame.selectedID().toStdString(), steps[0].documentID);

    // The first step's document leaves review (as after approving it).
    sample.sql("UPDATE document SET status = 'rejected' WHERE id = ?", {steps[0].documentID});
    // The SQL changed the store behind the model's back; the reload reads the queue again and
    // moves the tutorial from step 0 to step 1, and the selection with it.
    model.reload();
    ASSERT_TRUE(model.setup().tutorial());
    EXPECT_EQ(model.setup().tutorial()->index, 1);
    EXPECT_EQ(frame.selectedID().toStdString(), steps[1].documentID);

    // Every step's document leaves: the tutorial ends as finished.
    for (const auto& step : steps) {
        sample.sql("UPDATE document SET status = 'rejected' WHERE id = ?", {step.documentID});
    }
    model.reload();
    EXPECT_FALSE(model.setup().tutorial());
    // Finishing leaves a message and clears the pending mark, so the tutorial does not start again
    // the next time the frame is shown.
    EXPECT_FALSE(model.toast().isEmpty());
    EXPECT_FALSE(ReviewTutorial::isPending(sample.store()));
}

TEST_F(FramePresenter, TellsItsViewWhenTheSelectionMovesAndReadsTheSelectedDocument) {
    AppModel& model = sample.model;
    model.setSection(Section::review);
    model.setSelectedReviewID(reviewID(0));
    DocumentsFrame frame;
    frame.setModel(&model);
    // Created after setModel, so only signals caused by the new selection are counted; their exact
    // number is left open.
    QSignalSpy changed(&frame, &DocumentsFrame::changed);
    model.setSelectedReviewID(reviewID(1));
    EXPECT_GE(changed.count(), 1);
    const ReviewItem& item = model.review().at(1);
    EXPECT_EQ(frame.selectedID(), reviewID(1));
    EXPECT_EQ(frame.selectedVendor().toStdString(), item.vendor);
    EXPECT_TRUE(
        frame.selectedLine().startsWith(QString::fromStdString(Format::kind(item.document.kind))));
    // Nothing is due in a queue with documents: no card.
    EXPECT_FALSE(frame.nothingFound().isValid());
}

// The pane goes from the approved document straight to the next one: a
// moment with none selected would hide it and make the window lay out the
// empty state and the pane again.
TEST_F(FramePresenter, AnApprovalMovesTheSelectionToTheNextDocumentWithNoneShownBetween) {
    AppModel& model = sample.model;
    model.setSection(Section::review);
    // Both ids are taken first, because the approval removes a document and shifts the positions
    // in the queue.
    const QString approved = reviewID(0);
    const QString next = reviewID(1);
    model.setSelectedReviewID(approved);
    DocumentsFrame frame;
    frame.setModel(&model);
    QStringList shown;
    // Records the selection at every signal: an empty id between the two documents would be missed
    // by looking only at the end.
    QObject::connect(&frame, &DocumentsFrame::changed, [&] { shown.append(frame.selectedID()); });
    model.reviewing().approve(approved);
    // Fatal, so that a failed approval is reported with its message and not as a wrong selection.
    ASSERT_TRUE(model.errorMessage().isEmpty()) << model.errorMessage().toStdString();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_FALSE(shown.contains(QString())) << shown.join(u',').toStdString();
    EXPECT_EQ(frame.selectedID(), next);
}

} // namespace frame_presenter_test
} // namespace rz
