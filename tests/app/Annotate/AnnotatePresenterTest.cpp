/*
 * Plays presses, moves and releases into AnnotatePresenter and reads back its marks, entry box and
 * lists. The first fixture works on three blank pages without a store, so the drawing rules are
 * tested alone. The second loads a PDF from the sample business and saves it, waiting on the event
 * loop until the save ends, then looks at the stored copies, the messages and the original's
 * bytes. Drags arrive in view points and marks are kept in page points, so at scale 1 a view y of
 * 100 becomes 742.
 */
#include "Annotate/AnnotatePresenter.h"

#include "Annotate/AnnotateCopy.h"
#include "app/model/SampleModel.h"
#include "pdftools/PDFTools.h"

#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <set>

// The annotate sheet's rules: drags by tool, the text entry, the undo and
// redo lists, page changes, and saving over the sample business, the copy
// checked by qpdf and the original left as it was.
namespace rz {
namespace annotate_presenter_test {

using Mark = AnnotationMark;
using sample_model::SampleModel;

// Tools in the tool bar's order.
constexpr int pen = 0;
constexpr int highlighter = 1;
constexpr int text = 2;
constexpr int arrow = 3;
constexpr int rectangle = 4;
constexpr int note = 5;

std::vector<Signing::Page> annotatePages(int count) {
    return std::vector<Signing::Page>(static_cast<std::size_t>(count),
                                      Signing::Page{595, 842, nullptr});
}

// A sheet over blank A4 pages, shown at scale 1.
class AnnotateSheetRules : public ::testing::Test {
protected:
    // Three pages leave room to test a first, a middle and a last one.
    AnnotateSheetRules() { sheet.showPages(annotatePages(3)); }
    ~AnnotateSheetRules() override { Interface::setLocale(nullptr); }

    // A drag from one view point to another in three moves.
    void drag(QPointF from, QPointF to, double scale = 1) {
        // The press is a change whose start and current points are equal. Later calls repeat the
        // start, so the presenter is given both ends of the drag at each move.
        sheet.dragChanged(from.x(), from.y(), from.x(), from.y(), scale);
        const QPointF middle = (from + to) / 2;
        sheet.dragChanged(from.x(), from.y(), middle.x(), middle.y(), scale);
        sheet.dragChanged(from.x(), from.y(), to.x(), to.y(), scale);
        sheet.dragEnded(from.x(), from.y(), to.x(), to.y(), scale);
    }
    // Pressed and let go without moving.
    void click(QPointF at) {
        // A click is a drag of no length, through the same two calls. What it does depends on the
        // tool: a dot for the pen, nothing for an arrow, an entry for text or a note.
        sheet.dragChanged(at.x(), at.y(), at.x(), at.y(), 1);
        sheet.dragEnded(at.x(), at.y(), at.x(), at.y(), 1);
    }
    void write(QPointF at, const QString& words) {
        click(at);
        sheet.setDraft(words);
        sheet.commitDraft();
    }

    AnnotatePresenter sheet;
};

// With no marks there is nothing to undo, redo or save.
TEST_F(AnnotateSheetRules, starts_with_the_pen_in_red_at_the_medium_width) {
    EXPECT_EQ(sheet.tool(), pen);
    EXPECT_EQ(sheet.penColour(), QStringLiteral("red"));
    EXPECT_EQ(sheet.highlightColour(), QStringLiteral("yellow"));
    EXPECT_EQ(sheet.width(), 2.5);
    EXPECT_EQ(sheet.textSize(), 12);
    EXPECT_EQ(sheet.markCount(), 0);
    EXPECT_FALSE(sheet.canUndo());
    EXPECT_FALSE(sheet.canRedo());
    EXPECT_FALSE(sheet.canSave());
    EXPECT_FALSE(sheet.flatten());
}

// One sheet runs through the tools in turn, so the mark count carries over from step to step; a
// dropped drag shows as a count that stays the same.
TEST_F(AnnotateSheetRules, drags_draw_by_tool_and_short_ones_are_dropped) {
    sheet.setColour(QStringLiteral("blue"));
    sheet.setWidth(5);
    click({100, 100});
    ASSERT_EQ(sheet.markCount(), 1) << "a pen click is a dot";
    EXPECT_EQ(std::get<Mark::Pen>(sheet.marks()[0].shape).points,
              (std::vector<MarkPoint>{{100, 742}}));

    // The highlighter keeps its own colour and width.
    sheet.setTool(highlighter);
    // colour() follows the current tool, while penColour() and highlightColour() report the two
    // stored choices.
    EXPECT_EQ(sheet.colour(), QStringLiteral("yellow"));
    sheet.setColour(QStringLiteral("green"));
    EXPECT_EQ(sheet.penColour(), QStringLiteral("blue")) << "only the highlight colour changed";
    drag({100, 100}, {102, 120});
    EXPECT_EQ(sheet.markCount(), 1) << "a highlight 2 points wide is dropped";
    drag({100, 100}, {200, 120});
    ASSERT_EQ(sheet.markCount(), 2);
    // The lower edge is at 842 − 120 = 722. The width is 2.5 although 5 was chosen above.
    EXPECT_EQ(sheet.marks()[1], (Mark{.page = 0,
                                      .shape = Mark::Highlight{{100, 722, 100, 20}},
                                      .colour = MarkColour::green,
                                      .width = 2.5}));

    sheet.setTool(arrow);
    click({300, 300});
    drag({300, 300}, {306, 300});
    EXPECT_EQ(sheet.markCount(), 2) << "an arrow click and one 6 points long are dropped";
    drag({300, 300}, {400, 250}, 2);
    ASSERT_EQ(sheet.markCount(), 3);
    // The tail is at 300 ÷ 2 = 150 across and 842 − 150 = 692; the point is at 200 and 842 − 125 =
    // 717. The colour is the pen's blue, untouched by the green set for the highlighter.
    EXPECT_EQ(sheet.marks()[2], (Mark{.page = 0,
                                      .shape = Mark::Arrow{{150, 692}, {200, 717}},
                                      .colour = MarkColour::blue,
                                      .width = 5}))
        << "at scale 2 a view point is half a page point";

    sheet.setTool(rectangle);
    // At 50 wide and 3 high, one short side is enough to drop it.
    drag({10, 10}, {60, 13});
    EXPECT_EQ(sheet.markCount(), 3) << "a rectangle 3 points high is dropped";
    // Drawn from the lower right to the upper left, it is stored from its lower-left corner, at
    // page y 842 − 60 = 782.
    drag({60, 60}, {10, 10});
    ASSERT_EQ(sheet.markCount(), 4);
    EXPECT_EQ(std::get<Mark::Rectangle>(sheet.marks()[3].shape).rect,
              (PageRect{10, 782, 50, 50}));
}

TEST_F(AnnotateSheetRules, a_stroke_grows_in_place_with_its_pressure_and_shows_live_above_the_rest) {
    // The last argument is the pen's pressure. The press and the move each add a value to the live
    // stroke.
    sheet.dragChanged(10, 10, 10, 10, 1, 0.2);
    sheet.dragChanged(10, 10, 20, 10, 1, 0.9);
    ASSERT_TRUE(sheet.live());
    EXPECT_EQ(std::get<Mark::Pen>(sheet.live()->shape).pressure, (std::vector<double>{0.2, 0.9}));
    EXPECT_EQ(sheet.markCount(), 0) << "not a mark before the drag ends";
    // shownMarks() includes the live stroke, though markCount() leaves it out until the drag ends.
    ASSERT_EQ(sheet.shownMarks().size(), 1u);
    sheet.dragEnded(10, 10, 20, 10, 1);
    EXPECT_FALSE(sheet.live());
    EXPECT_EQ(sheet.markCount(), 1);

    // Marks of other pages are not shown on this one.
    sheet.nextPage();
    EXPECT_TRUE(sheet.shownMarks().empty());
    sheet.dragChanged(10, 10, 10, 10, 1);
    ASSERT_EQ(sheet.shownMarks().size(), 1u);
    // The live stroke takes the index of the shown page, 1 here; the finished stroke stays on page
    // 0 and is filtered out.
    EXPECT_EQ(sheet.shownMarks()[0].page, 1);
}

// An entry has two stages: the end of a drag opens it at that point, and commitDraft turns the
// trimmed draft into a mark.
TEST_F(AnnotateSheetRules, the_text_entry_opens_where_a_drag_ends_and_makes_a_trimmed_mark) {
    sheet.setTool(text);
    // The wide pen and the green highlighter are chosen so that the checks on colour and width
    // below would catch either of them leaking into the text mark.
    sheet.setWidth(5);
    sheet.setTool(highlighter);
    sheet.setColour(QStringLiteral("green"));
    sheet.setTool(text);
    sheet.setTextSize(16);
    // Where the drag started doesn't matter: the entry belongs to its end, view (100, 142), which
    // is page (100, 700).
    drag({50, 50}, {100, 142});
    ASSERT_TRUE(sheet.writing());
    EXPECT_FALSE(sheet.writingNote());
    EXPECT_TRUE(sheet.entryShown());
    EXPECT_EQ(sheet.entryAt(1), QPointF(100, 146)) << "4 points under where the drag ended";
    EXPECT_FALSE(sheet.canUndo() || sheet.canRedo() || sheet.canSave());
    // While it is open, drags draw nothing.
    sheet.dragChanged(10, 10, 50, 50, 1);
    EXPECT_FALSE(sheet.live());

    sheet.setDraft(QStringLiteral("  Paid in full\n"));
    EXPECT_TRUE(sheet.canAdd());
    sheet.commitDraft();
    EXPECT_FALSE(sheet.writing());
    ASSERT_EQ(sheet.markCount(), 1);
    const Mark& made = sheet.marks()[0];
    EXPECT_EQ(made.colour, MarkColour::red) << "the pen colour, never the highlighter's";
    EXPECT_EQ(made.width, 2.5) << "whatever width is chosen";
    const auto& box = std::get<Mark::Text>(made.shape);
    EXPECT_EQ(box.text, "Paid in full");
    EXPECT_EQ(box.size, 16);
    // The box is measured from the trimmed words; measuring the raw draft would count its spaces
    // and line break.
    EXPECT_EQ(box.rect, Annotate::textBoxRect({100, 700},
                                              Annotate::measuredText(QStringLiteral("Paid in full"), 16)));
    EXPECT_EQ(box.rect.maxY(), 700) << "its top edge at the entry point";

    // A sticky note.
    sheet.setTool(note);
    // View y 42 is page y 800. A note keeps that point and its words, with no box to measure.
    click({300, 42});
    ASSERT_TRUE(sheet.writingNote());
    EXPECT_TRUE(sheet.draft().isEmpty()) << "a new entry starts empty";
    sheet.setDraft(QStringLiteral("Ask about the VAT"));
    sheet.commitDraft();
    ASSERT_EQ(sheet.markCount(), 2);
    EXPECT_EQ(sheet.marks()[1], (Mark{.page = 0,
                                      .shape = Mark::Note{{300, 800}, "Ask about the VAT"},
                                      .colour = MarkColour::red,
                                      .width = 2.5}));
}

// Covers the ways an entry can end. Blank text, a tool choice, a page change and a discard leave
// no mark, while a click elsewhere on the page keeps what was written.
TEST_F(AnnotateSheetRules, an_entry_closes_without_a_mark_by_blank_text_a_tool_or_a_page) {
    sheet.setTool(note);
    click({100, 100});
    sheet.setDraft(QStringLiteral(" \n  \n"));
    EXPECT_FALSE(sheet.canAdd());
    // Committing a blank draft still closes the entry, even though canAdd() is false.
    sheet.commitDraft();
    EXPECT_FALSE(sheet.writing());
    EXPECT_EQ(sheet.markCount(), 0);

    // A click on the page while an entry is open only settles it.
    click({100, 100});
    sheet.setDraft(QStringLiteral("First"));
    // The press settles the entry and adds "First". The release of that same click must not open
    // another, or a user could not finish writing by clicking away.
    click({300, 300});
    EXPECT_FALSE(sheet.writing()) << "the click opened no new entry";
    EXPECT_EQ(sheet.markCount(), 1);
    click({300, 300});
    EXPECT_TRUE(sheet.writing()) << "the next click does";
    EXPECT_TRUE(sheet.draft().isEmpty());

    sheet.setDraft(QStringLiteral("Dropped"));
    // The tool is already the note, so picking the same one again closes the entry too.
    sheet.setTool(note);
    EXPECT_FALSE(sheet.writing()) << "picking a tool closes it";
    click({300, 300});
    sheet.setDraft(QStringLiteral("Dropped too"));
    sheet.nextPage();
    EXPECT_FALSE(sheet.writing()) << "so does another page";
    sheet.previousPage();
    EXPECT_FALSE(sheet.writing()) << "and going back does not reopen it";
    click({300, 300});
    sheet.setDraft(QStringLiteral("Discarded"));
    sheet.discardDraft();
    EXPECT_FALSE(sheet.writing());
    // The one mark is still "First": the three later drafts were dropped, not saved on the way
    // out.
    EXPECT_EQ(sheet.markCount(), 1);
}

TEST_F(AnnotateSheetRules, undo_and_redo_follow_their_lists_and_a_new_mark_empties_redo) {
    // The x of a dot serves as its name; at scale 1 it is the same in view and page points.
    const auto dot = [this](double x) { click({x, 10}); };
    const auto xs = [this] {
        std::vector<double> found;
        for (const Mark& mark : sheet.marks()) {
            found.push_back(std::get<Mark::Pen>(mark.shape).points.front().x);
        }
        return found;
    };
    // The steps share one sheet and run in order, each starting from what the step before left.
    // Undone is the length of the redo list after the step.
    struct Step {
        const char* name;
        std::function<void()> act;
        std::vector<double> marks;
        std::size_t undone;
    };
    // The fourth dot comes while dot 3 waits in the redo list. It empties that list, so the next
    // redo has nothing to bring back. At the end three of the five undos move marks across and the
    // other two find none.
    const Step steps[] = {
        {"three dots", [&] { dot(1); dot(2); dot(3); }, {1, 2, 3}, 0},
        {"undo", [&] { sheet.undo(); }, {1, 2}, 1},
        {"undo again", [&] { sheet.undo(); }, {1}, 2},
        {"redo brings back the last undone", [&] { sheet.redo(); }, {1, 2}, 1},
        {"a new dot empties redo", [&] { dot(4); }, {1, 2, 4}, 0},
        {"redo with nothing undone", [&] { sheet.redo(); }, {1, 2, 4}, 0},
        {"undo all and past the start",
         [&] { for (int i = 0; i < 5; ++i) sheet.undo(); }, {}, 3},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(xs(), step.marks) << step.name;
        EXPECT_EQ(sheet.undone().size(), step.undone) << step.name;
        EXPECT_EQ(sheet.canRedo(), step.undone > 0) << step.name;
    }
    // With an entry open neither acts.
    sheet.setTool(text);
    click({50, 50});
    sheet.redo();
    EXPECT_TRUE(sheet.marks().empty());
}

// Page indexes count from 0 while the page line counts from 1. Going past either end stays on the
// nearest page.
TEST_F(AnnotateSheetRules, pages_change_within_the_document_and_count_every_page_s_marks) {
    EXPECT_EQ(sheet.pageLine(), QStringLiteral("Page 1 of 3"));
    sheet.previousPage();
    EXPECT_EQ(sheet.page(), 0);
    click({10, 10});
    sheet.nextPage();
    sheet.nextPage();
    // The third step would lead to index 3 of three pages, so the sheet stays on 2.
    sheet.nextPage();
    EXPECT_EQ(sheet.page(), 2);
    click({10, 10});
    EXPECT_EQ(sheet.marksLine(), QStringLiteral("2 marks"));
    sheet.setPage(-4);
    EXPECT_EQ(sheet.page(), 0);
    // Replacing the pages with none keeps the marks already made; the click that follows adds
    // nothing.
    sheet.showPages({});
    EXPECT_FALSE(sheet.pageShown());
    click({10, 10});
    EXPECT_EQ(sheet.markCount(), 2) << "no page, no drawing";
}

// Over the sample business: what the saved copy carries.
class AnnotateSaving : public ::testing::Test {
protected:
    AnnotateSaving() {
        // Ordering by id makes the pick repeatable for the same sample data.
        documentID = sample.store().writer().read([](Connection& c) {
            return c.fetchValue<std::string>(
                       "SELECT id FROM document WHERE original_path LIKE '%.pdf' "
                       "ORDER BY id LIMIT 1")
                .value();
        });
        originalPath = sample.document(documentID).originalPath.value();
        // The bytes are read before any save, so they can be compared with the file afterwards.
        original = sample.store().readFile(originalPath);
        // The model and the document's id have to be set before load(), which looks the document
        // up through them.
        sheet.setModel(&sample.model);
        sheet.setDocumentID(QString::fromStdString(documentID));
        sheet.load();
    }
    std::vector<DerivedFileRecord> copies() {
        return PDFTools(sample.store()).copies(documentID);
    }
    bool waitForSave() {
        // qWaitFor keeps the event loop turning, so the save can report back; it gives up after
        // two minutes and returns false.
        return QTest::qWaitFor([this] { return !sheet.saving(); }, 120'000);
    }

    // Members are destroyed in reverse order, so the sheet goes before the model it points to.
    SampleModel sample;
    AnnotatePresenter sheet;
    std::string documentID;
    std::string originalPath;
    std::vector<std::uint8_t> original;
};

TEST_F(AnnotateSaving, loads_the_document_s_pages_and_draws_the_shown_one_once) {
    ASSERT_TRUE(sheet.pageShown());
    EXPECT_GT(sheet.pageWidth(), 100);
    EXPECT_FALSE(sheet.pageImage(sheet.page()).isNull());
    // The page is drawn at two pixels per point, and the cast cuts off a fraction: a width of
    // 595.5 would give 1191.
    EXPECT_EQ(sheet.pageImage(sheet.page()).width(), static_cast<int>(sheet.pageWidth() * 2));
    // This counter rises when a page is rendered, so an equal value after a drag shows that the
    // image was reused.
    const int drawn = sheet.pagesDrawn();
    sheet.dragChanged(10, 10, 40, 40, 1);
    sheet.dragEnded(10, 10, 40, 40, 1);
    EXPECT_EQ(sheet.pagesDrawn(), drawn) << "drawing marks never draws the page again";

    // An id that matches no document leaves an empty sheet and does not throw.
    AnnotatePresenter missing;
    missing.setModel(&sample.model);
    missing.setDocumentID(QStringLiteral("no-such-document"));
    missing.load();
    EXPECT_EQ(missing.pageCount(), 0);
    EXPECT_FALSE(missing.pageShown());
}

TEST_F(AnnotateSaving, a_saved_copy_confirms_closes_and_leaves_the_original_alone) {
    // Both passes use the same sheet. The first rectangle stays on it after the first save, which
    // is why the second copy carries two marks.
    for (const bool flatten : {false, true}) {
        // A new spy in each pass starts counting at 0, so one signal is expected both times.
        QSignalSpy saved(&sheet, &AnnotatePresenter::saved);
        sheet.setTool(rectangle);
        // The second rectangle starts at 300, clear of the first, which covers 100 to 180 down the
        // page.
        const double top = flatten ? 300 : 100;
        sheet.dragChanged(100, top, 200, top + 80, 1);
        sheet.dragEnded(100, top, 200, top + 80, 1);
        sheet.setFlatten(flatten);
        sheet.save();
        EXPECT_TRUE(sheet.saving());
        // Marks exist by now, so it is the running save that blocks both actions.
        EXPECT_FALSE(sheet.canSave() || sheet.canUndo()) << "no second save meanwhile";
        // value(0) gives an empty text for an empty list, so a missing busy line fails the
        // comparison without a crash.
        EXPECT_EQ(sample.model.busy().value(0), annotatingBusyText());
        ASSERT_TRUE(waitForSave());
        EXPECT_EQ(saved.count(), 1);
        EXPECT_TRUE(sheet.problem().isEmpty());
        EXPECT_EQ(sample.model.toast().toStdString(),
                  flatten ? "Annotated copy saved, marks flattened into the pages"
                          : "Annotated copy saved");
        EXPECT_TRUE(sample.model.busy().isEmpty());
    }
    // A set compares the copies without depending on the order in which the store lists them.
    std::set<std::string> made;
    for (const DerivedFileRecord& copy : copies()) {
        made.insert(copy.paramsJson.value_or(""));
    }
    EXPECT_EQ(made, (std::set<std::string>{R"({"marks":1,"flatten":false})",
                                           R"({"marks":2,"flatten":true})"}));
    // The whole file is compared, byte for byte, after both the plain and the flattened save.
    EXPECT_EQ(sample.store().readFile(originalPath), original);
}

TEST_F(AnnotateSaving, a_failed_save_keeps_the_sheet_and_its_marks_with_the_reason) {
    // Two strokes with one undone leave a mark and a redo entry, so the test can see that a failed
    // save keeps both lists.
    sheet.dragChanged(10, 10, 40, 40, 1);
    sheet.dragEnded(10, 10, 40, 40, 1);
    sheet.dragChanged(50, 10, 90, 40, 1);
    sheet.dragEnded(50, 10, 90, 40, 1);
    sheet.undo();
    // A document that is not (or no longer) in the library.
    sheet.setDocumentID(QStringLiteral("gone"));
    // The sample may already show a toast, so the check is that it hasn't changed.
    const QString toastBefore = sample.model.toast();
    QSignalSpy saved(&sheet, &AnnotatePresenter::saved);
    sheet.save();
    ASSERT_TRUE(waitForSave());
    EXPECT_EQ(saved.count(), 0);
    EXPECT_EQ(sheet.problem(), QStringLiteral("That document isn't in the library."));
    EXPECT_EQ(sheet.markCount(), 1);
    EXPECT_TRUE(sheet.canRedo());
    EXPECT_EQ(sample.model.toast(), toastBefore);
    // copies() asks for the fixture's own document, not for the id set on the sheet.
    EXPECT_TRUE(copies().empty());
    EXPECT_TRUE(sample.model.busy().isEmpty());

    sheet.redo();
    EXPECT_FALSE(sheet.problem().isEmpty()) << "redo leaves the problem line";
    sheet.undo();
    EXPECT_FALSE(sheet.problem().isEmpty()) << "so does undo";
    // The pen is still the tool, so this click makes a dot, the second mark counted at the end.
    sheet.dragChanged(10, 60, 10, 60, 1);
    sheet.dragEnded(10, 60, 10, 60, 1);
    EXPECT_TRUE(sheet.problem().isEmpty()) << "a new mark clears it";

    // Without a store the save is refused at once: saving() is already false when save() returns,
    // so there is nothing to wait for.
    sample.model.setStore(nullptr);
    sheet.save();
    EXPECT_FALSE(sheet.saving());
    EXPECT_EQ(sheet.problem(), QStringLiteral("No store is open."));
    EXPECT_EQ(sheet.markCount(), 2);
}

} // namespace annotate_presenter_test
} // namespace rz
