/*
 * Checks the tutorial cards of the first review: where a card is placed, which item on screen it
 * points at, and what it says. Placement and the search for anchors are plain functions, tested
 * with made-up rectangles and a small tree of items. The texts need a SampleModel, because a step
 * names a document in its review queue. A CoachMarks object attached to that model follows its
 * section, selected document, tutorial state and page preference, so the tests change the model
 * and then read the card again without rebuilding it.
 */
#include "Setup/CoachMarks.h"

#include "Documents/DocumentsFrame.h"
#include "Setup/SetupFacet.h"
#include "app/model/SampleModel.h"
#include "income/ReviewTutorial.h"
#include "model/Format.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace rz {
namespace coach_marks_test {

using Lesson = ReviewTutorial::Lesson;
using sample_model::SampleModel;

TEST(CoachMarkPlace, KeepsTheCardBesideTheTargetAndInsideTheLayer) {
    struct Case {
        const char* what;
        std::optional<QRectF> target;
        QSizeF layer;
        QPointF centre;
        // Rows without a height pass 0, and the card's centre then keeps 80 from the target.
        double cardHeight = 0;
    };
    // The centre lies 80 from the target's edge, or half the card's height plus 12 if that is
    // more: a height of 136 gives 68 + 12 = 80, one of 190 gives 95 + 12 = 107. So below a target
    // that ends at 140 the tall card is centred at 247, and above one that starts at 400 at 293.
    // Across, the centre follows the target but keeps 180 from both sides of the layer, which in a
    // width of 400 means 180 to 220.
    const Case cases[] = {
        {"no target: bottom centre", std::nullopt, {800, 600}, {400, 490}},
        {"narrow layer, target far left", QRectF(10, 100, 40, 20), {400, 600}, {180, 200}},
        {"narrow layer, target far right", QRectF(350, 100, 40, 20), {400, 600}, {220, 200}},
        {"narrow layer, target in the middle", QRectF(190, 100, 20, 20), {400, 600}, {200, 200}},
        {"bottom within 170 of the layer's: above",
         QRectF(300, 400, 200, 40),
         {800, 600},
         {400, 320}},
        {"bottom exactly 170 above the layer's: above",
         QRectF(300, 400, 200, 30),
         {800, 600},
         {400, 320}},
        {"tall target near the top: at 80", QRectF(300, 40, 200, 450), {800, 600}, {400, 80}},
        // A card of 136 still keeps 80 from its target.
        {"a usual card below", QRectF(300, 100, 200, 40), {800, 600}, {400, 220}, 136},
        {"a usual card above", QRectF(300, 400, 200, 40), {800, 600}, {400, 320}, 136},
        // A card of 190 (long words, wrapped lines) keeps clear of the ring:
        // its edge 12 from the target.
        {"a tall card below", QRectF(300, 100, 200, 40), {800, 600}, {400, 247}, 190},
        {"a tall card above", QRectF(300, 400, 200, 40), {800, 600}, {400, 293}, 190},
        {"a tall card with just too little room below",
         QRectF(300, 100, 200, 40),
         {800, 364},
         {400, 103},
         190},
        {"a tall card near the top stays inside",
         QRectF(300, 60, 200, 40),
         {800, 300},
         {400, 103},
         190},
    };
    // The limits are strict. In the layer 364 high the tall card would end at 247 + 95 = 342, and
    // the 22 left over are not enough, so it goes above. There 100 - 107 = -7 would leave the
    // layer, and the centre is held at 103, which puts the card's top edge at 8.
    for (const Case& c : cases) {
        const QPointF centre = coach_marks::place(c.target, c.layer, c.cardHeight);
        EXPECT_DOUBLE_EQ(centre.x(), c.centre.x()) << c.what;
        EXPECT_DOUBLE_EQ(centre.y(), c.centre.y()) << c.what;
    }
}

// An item named for the coach marks at a place in its parent.
QQuickItem* anchored(QQuickItem* parent, const char* id, QRectF rect) {
    // The parent owns the new item, so the whole tree goes away with the root on the test's stack.
    auto* item = new QQuickItem(parent);
    // The search finds an item by this property, not by its object name or type.
    item->setProperty("coachAnchor", QString::fromLatin1(id));
    item->setPosition(rect.topLeft());
    item->setSize(rect.size());
    return item;
}

TEST(CoachMarkAnchors, FindsTheLastVisibleItemOnScreenInTheLayersCoordinates) {
    QQuickItem root;
    root.setSize({1000, 800});
    auto* layer = new QQuickItem(&root);
    // The layer is moved away from the root's corner so that a result left in the root's
    // coordinates would fail: the later "approve" at (600, 700) must come back as (500, 650).
    layer->setPosition({100, 50});
    layer->setSize({900, 750});

    // A scrolled pane whose rows lie partly outside it.
    auto* pane = new QQuickItem(&root);
    pane->setPosition({200, 100});
    pane->setSize({300, 200});
    // Without clipping, the rows that reach past the pane would still be visible and would count
    // in full.
    pane->setClip(true);
    // The row runs from 180 to 220 in a pane 200 high, so 20 of its 40 points show. Its top is at
    // 100 + 180 = 280 in the root and at 280 - 50 = 230 in the layer.
    anchored(pane, "field:total", {0, 180, 100, 40});
    anchored(pane, "field:net", {0, 240, 100, 20});
    anchored(pane, "field:vat", {0, 20, 0, 20});
    anchored(pane, "category", {0, 40, 100, 20})->setVisible(false);
    auto* hidden = new QQuickItem(pane);
    hidden->setVisible(false);
    // The item itself was never hidden. It is left out because its parent is, so the search has to
    // respect visibility inherited from above.
    anchored(hidden, "field:vendor", {0, 60, 100, 20});

    // The same id twice: the later one wins.
    anchored(&root, "approve", {10, 10, 40, 20});
    anchored(&root, "approve", {600, 700, 80, 30});

    const auto rect = [&](const char* id) {
        return coach_marks::anchorRect(&root, QString::fromLatin1(id), layer);
    };
    EXPECT_EQ(rect("approve"), QRectF(500, 650, 80, 30));
    // Cut to the pane: only its top 20 points show.
    EXPECT_EQ(rect("field:total"), QRectF(100, 230, 100, 20));
    EXPECT_EQ(rect("field:net"), std::nullopt) << "scrolled out";
    EXPECT_EQ(rect("field:vat"), std::nullopt) << "no size";
    EXPECT_EQ(rect("category"), std::nullopt) << "hidden";
    EXPECT_EQ(rect("field:vendor"), std::nullopt) << "inside a hidden item";
    EXPECT_EQ(rect("field:doc_date"), std::nullopt) << "never published";
    // An empty id, as a card without a target has, finds nothing.
    EXPECT_EQ(coach_marks::anchorRect(&root, QString(), layer), std::nullopt);
}

TEST(CoachMarkOffers, ScanFurtherBackOnlyWhileSomeMailboxStartsAfter1990) {
    const auto mailbox = [](std::optional<LocalDate> since) {
        auto source = SourceRecord::create("m", "e", SourceRecord::Kind::imap, "m", std::nullopt,
                                           std::nullopt, Instant{});
        source.sinceDate = since;
        return source;
    };
    const LocalDate everything = *LocalDate::make(1990, 1, 1);
    const LocalDate lastYear = *LocalDate::make(2025, 10, 1);
    struct Case {
        const char* what;
        std::vector<SourceRecord> mailboxes;
        bool offered;
    };
    // One mailbox that could go further back is enough for the offer, whatever the others say. A
    // mailbox without a first day counts as one of these, while an empty list offers nothing.
    const Case cases[] = {
        {"no mailbox", {}, false},
        {"every mailbox from 1990", {mailbox(everything), mailbox(everything)}, false},
        {"one from last year", {mailbox(everything), mailbox(lastYear)}, true},
        {"one without a first day", {mailbox(everything), mailbox(std::nullopt)}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(coach_marks::scansFurtherBack(c.mailboxes), c.offered) << c.what;
    }
}

class CoachMarkTexts : public ::testing::Test {
protected:
    // The tests take the front of the review queue, which must not be empty. A fatal failure here
    // keeps the test body from running.
    void SetUp() override { ASSERT_FALSE(sample.model.review().empty()); }
    void speak(std::string language) {
        // The language is captured by value, because the lambda is called after this function has
        // returned.
        Interface::setLocale([language] { return language; });
    }
    std::string queued() const { return sample.model.review().front().id(); }

    SampleModel sample;
};

TEST_F(CoachMarkTexts, EachLessonSaysWhatToDoAndPointsAtItsControl) {
    // The vendor is shortened by the same function that the expected sentences rely on, so the
    // cases don't depend on which document the sample puts first.
    const std::string vendor = Format::shortVendor(sample.model.review().front().vendor);
    ASSERT_FALSE(vendor.empty());
    struct Case {
        // A step holds the document's id, the lesson and, for a check, the field in doubt.
        ReviewTutorial::Step step;
        std::string language;
        std::string text;
        const char* target;
    };
    // A check that names a field points at that field's row; one without a field falls back to the
    // approve button and to a more general sentence. The category lesson puts the vendor's name in
    // its text, and a document that can't be found leaves that place blank.
    const std::vector<Case> cases{
        {{queued(), Lesson::allGreen, std::nullopt},
         "en",
         "Everything is green. Press A (or Ctrl+Return) to approve: it goes in the ledger with "
         "the next number.",
         "approve"},
        {{queued(), Lesson::check, "total"},
         "en",
         "We weren't sure about the total. It's highlighted on the page. Press E to fix it, then "
         "A to approve.",
         "field:total"},
        {{queued(), Lesson::check, "doc_date"},
         "fr",
         "Nous avions un doute sur la date. C’est surligné sur la page. Appuyez sur E pour "
         "corriger, puis sur A pour approuver.",
         "field:doc_date"},
        {{queued(), Lesson::check, std::nullopt},
         "en",
         "This one stopped for a reason, written in amber. Check it, press E to fix what's wrong, "
         "then A to approve.",
         "approve"},
        {{queued(), Lesson::category, std::nullopt},
         "en",
         "Choose a category once (press C); Rizozazez Zudur will remember it for " + vendor + ".",
         "category"},
        {{queued(), Lesson::category, std::nullopt},
         "fr",
         "Choisissez une catégorie une fois (touche C)\u00A0; Rizozazez Zudur s’en souviendra "
         "pour " +
             vendor + ".",
         "category"},
        // A document in neither the queue nor the library.
        {{"gone", Lesson::category, std::nullopt},
         "en",
         "Choose a category once (press C); Rizozazez Zudur will remember it for .",
         "category"},
    };
    for (const Case& c : cases) {
        speak(c.language);
        EXPECT_EQ(sample.model.setup().coachText(c.step).toStdString(), c.text) << c.language;
        // The target depends on the step alone, so it is asked of the class. The text needs the
        // model, to look up the vendor.
        EXPECT_EQ(SetupFacet::coachTarget(c.step).toStdString(), c.target) << c.text;
    }
}

TEST_F(CoachMarkTexts, TheCardFollowsTheStepAndTheDocumentOnScreen) {
    const std::string first = queued();
    sample.model.setSection(Section::review);
    // The card is shown only while the review section is open on the step's own document, so both
    // are set before the tutorial starts.
    sample.model.setSelectedReviewID(QString::fromStdString(first));
    CoachMarks marks;
    marks.setModel(&sample.model);
    EXPECT_FALSE(marks.active());
    EXPECT_EQ(marks.target(), QString());

    // The number after the steps is the index of the current one, counted from 0: index 0 of one
    // step reads "1 of 1". As it is also the last step, the button says "Done".
    sample.model.setup().setTutorial(TutorialState{{{first, Lesson::allGreen, std::nullopt}}, 0});
    EXPECT_TRUE(marks.active());
    EXPECT_TRUE(marks.shown());
    // The count keeps together: a kicker too long for the card wraps
    // after its dot.
    EXPECT_EQ(marks.kicker().toStdString(), "First review · 1\u00a0of\u00a01");
    EXPECT_EQ(marks.nextText().toStdString(), "Done");
    EXPECT_EQ(marks.target().toStdString(), "approve");

    // Another section: the card says so and points at nothing.
    sample.model.setSection(Section::library);
    EXPECT_FALSE(marks.shown());
    EXPECT_EQ(marks.target(), QString());
    EXPECT_EQ(marks.instruction().toStdString(), "The tutorial is on another document.");
    // One call brings back both the section and the selected document, after which the card is
    // shown again.
    marks.backToIt();
    EXPECT_EQ(sample.model.section(), Section::review);
    EXPECT_EQ(sample.model.selectedReviewID().toStdString(), first);
    EXPECT_TRUE(marks.shown());

    speak("fr");
    // The second step makes the count 2 and turns the button from "Done" into "Next", here in
    // French. Its document is never reached, so the made-up id does no harm.
    sample.model.setup().setTutorial(TutorialState{
        {{first, Lesson::allGreen, std::nullopt}, {"later", Lesson::category, std::nullopt}}, 0});
    EXPECT_EQ(marks.kicker().toStdString(), "Première vérification · 1\u00a0sur\u00a02");
    EXPECT_EQ(marks.nextText().toStdString(), "Suivant");

    // An index past the steps shows nothing.
    sample.model.setup().setTutorial(TutorialState{{{first, Lesson::allGreen, std::nullopt}}, 1});
    // Index 1 with a single step means that the tutorial has run out, so the card is off although
    // a step is still in the list.
    EXPECT_FALSE(marks.active());
}

// A doubtful field is said to be highlighted on the page only while the page
// column is open; hidden, the card points at the field's row.
TEST_F(CoachMarkTexts, TheCheckStepNamesThePageOnlyWhileItIsShown) {
    const std::string first = queued();
    // The wording about the page needs a document with an original file, so the sample must
    // provide one for the first case to mean anything.
    ASSERT_TRUE(sample.model.review().front().document.originalPath);
    sample.model.setSection(Section::review);
    sample.model.setSelectedReviewID(QString::fromStdString(first));
    CoachMarks marks;
    marks.setModel(&sample.model);
    sample.model.setup().setTutorial(TutorialState{{{first, Lesson::check, "total"}}, 0});
    struct Case {
        bool pageShown;
        const char* language;
        const char* text;
    };
    const Case cases[] = {
        {true, "en",
         "We weren't sure about the total. It's highlighted on the page. Press E to fix it, then "
         "A to approve."},
        {false, "en",
         "We weren't sure about the total: its row is marked in amber. Press E to fix it, then "
         "A to approve."},
        {false, "fr",
         "Nous avions un doute sur le total\u00A0: sa ligne est marquée en ambre. Appuyez sur E pour "
         "corriger, puis sur A pour approuver."},
        {false, "ar",
         "لم نكن متأكدين من المجموع: سطره معلَّم باللون الكهرماني. اضغط E لتصحيحه، ثم A للاعتماد."},
    };
    for (const Case& c : cases) {
        // Only the preference and the language change between cases. The step stays as it is, so
        // the card must read both again whenever it is asked for its instruction.
        sample.model.services().preferences->setValue(showPageKey, c.pageShown);
        speak(c.language);
        EXPECT_EQ(marks.instruction().toStdString(), c.text) << c.language;
    }
    // The last case left the page hidden, and the card still points at the field's row.
    EXPECT_EQ(marks.target().toStdString(), "field:total");
}

} // namespace coach_marks_test
} // namespace rz
