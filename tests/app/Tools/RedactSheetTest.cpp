/*
 * Follows a redaction box from a drag on the view to a saved copy. The first tests call the
 * conversion and the count text directly, with tables of cases; the others drive a presenter over
 * a sample store. There a drag becomes a box when it is let go, boxes gather over the pages, and
 * redacting starts work that ends later, so those tests wait on the event loop. A database trigger
 * makes the store refuse the copy, which shows where a failure goes while the sheet is open and
 * after it is gone.
 */
#include "Tools/RedactBoxes.h"
#include "Tools/RedactSheetPresenter.h"
#include "app/model/SampleModel.h"
#include "core/UUIDv7.h"
#include "sign/PdfFixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

// The redact sheet's boxes from drags on a page view and back, and its
// presenter over the sample business: pages, boxes on every page, the undo
// of the last box and what is enabled when.
namespace rz {
namespace redact_sheet_test {

using sample_model::SampleModel;

TEST(RedactBoxes, a_drag_becomes_a_box_in_page_points_and_is_drawn_back_where_it_was_dragged) {
    struct Case {
        const char* name;
        QPointF from;
        QPointF to;
        double scale;
        double pageWidth;
        double pageHeight;
        // Empty when the drag must give no box. At half scale 3 on the view is 6 page points and
        // is refused, while 4 is 8 and is kept.
        std::optional<PageRect> stored;
    };
    // The box is in page points with y counted from the bottom edge. At scale 0.5 the drag's 100 ×
    // 50 at (10, 20) becomes 200 × 100, 40 from the top, so y is 800 - 40 - 100 = 660.
    const PageRect halfScale{20, 660, 200, 100};
    for (const Case& drag : {
             Case{"down and right at half scale", {10, 20}, {110, 70}, 0.5, 600, 800, halfScale},
             Case{"up and left gives the same box", {110, 70}, {10, 20}, 0.5, 600, 800, halfScale},
             Case{"3 points wide is too small", {10, 20}, {13, 70}, 0.5, 600, 800, std::nullopt},
             Case{"4 points wide is enough", {10, 20}, {14, 70}, 0.5, 600, 800,
                  PageRect{20, 660, 8, 100}},
             Case{"3 points high is too small", {10, 20}, {110, 23}, 0.5, 600, 800, std::nullopt},
             Case{"past the page's corner, kept unclipped", {-10, -10}, {40, 30}, 1, 100, 100,
                  PageRect{-10, 70, 50, 40}},
             Case{"no page scale", {10, 20}, {110, 70}, 0, 600, 800, std::nullopt},
         }) {
        SCOPED_TRACE(drag.name);
        const QRectF drawn = RedactBoxes::dragged(drag.from, drag.to);
        const std::optional<Region> box =
            RedactBoxes::region(drawn, 2, drag.scale, drag.pageWidth, drag.pageHeight);
        ASSERT_EQ(box.has_value(), drag.stored.has_value());
        if (!box) {
            continue;
        }
        EXPECT_EQ(box->page, 2);
        EXPECT_DOUBLE_EQ(box->rect.x, drag.stored->x);
        // In the corner case y is 100 - (-10) - 40 = 70, so the box reaches 10 points over the top
        // edge of its page.
        EXPECT_DOUBLE_EQ(box->rect.y, drag.stored->y);
        EXPECT_DOUBLE_EQ(box->rect.width, drag.stored->width);
        EXPECT_DOUBLE_EQ(box->rect.height, drag.stored->height);
        EXPECT_EQ(RedactBoxes::onView(*box, drag.pageWidth, drag.pageHeight, drag.scale), drawn);
    }
}

TEST(RedactBoxes, the_count_reads_in_each_language) {
    struct Case {
        const char* language;
        std::size_t boxes;
        const char* expected;
    };
    for (const Case& line : {
             Case{"en", 1, "1 box"},
             Case{"en", 3, "3 boxes"},
             Case{"fr", 1, "1 cadre"},
             Case{"fr", 3, "3 cadres"},
             Case{"ar", 2, "2 مربعان"},
             Case{"ar", 3, "3 مربعات"},
         }) {
        SCOPED_TRACE(std::string(line.language) + " " + std::to_string(line.boxes));
        const std::string language = line.language;
        // The lambda owns a copy of the code, so it stays valid however long the provider is kept.
        Interface::setLocale([language] { return language; });
        EXPECT_EQ(RedactBoxes::countLine(line.boxes), QString::fromUtf8(line.expected));
    }
    // The locale is shared by the whole process, so the Arabic of the last case must not reach the
    // tests that follow.
    Interface::setLocale(nullptr);
}

// Gives each test its own sample business and a presenter bound to its model. A test opens a
// document first and then draws, in view coordinates and with the scale of the view at the moment
// the drag ends.
class RedactSheet : public ::testing::Test {
protected:
    RedactSheet() { presenter.setModel(&sample.model); }

    // A document of the sample's business whose original has two pages of
    // 612 × 792 points.
    QString twoPageDocument() {
        const std::string path = "originals/redact-test/two-pages.pdf";
        const std::string pdf = pdf_fixture::write(pdf_fixture::pagesDocument(2));
        // The bytes are in the store before the row that points to them, so the row names a file
        // that is already there.
        sample.store().writeFile(std::vector<std::uint8_t>(pdf.begin(), pdf.end()), path);
        DocumentRecord document = DocumentRecord::create(
            UUIDv7::make(sample.clock->now()), sample.model.entity()->id,
            DocumentRecord::Kind::contract, DocumentRecord::OriginKind::manual,
            sample.clock->now(), sample.clock->now());
        document.originalPath = path;
        sample.store().writer().write([&](Connection& c) { Record::insert(c, document); });
        return QString::fromStdString(document.id);
    }

    void open(const QString& id) {
        presenter.setDocumentID(id);
        presenter.load();
    }

    // A drag from (x0, y0) to (x1, y1) let go on a view at `scale`.
    void drawBox(double x0, double y0, double x1, double y1, double scale = 0.5) {
        presenter.drag(x0, y0, x1, y1);
        presenter.endDrag(scale);
    }

    // Declared before the presenter so that it is destroyed after it: the presenter was given a
    // pointer to its model.
    SampleModel sample;
    RedactSheetPresenter presenter;
};

TEST_F(RedactSheet, undo_takes_the_last_box_of_any_page_and_the_count_is_of_every_page) {
    open(twoPageDocument());
    ASSERT_EQ(presenter.pageCount(), 2);
    // Page indexes count from 0, the page line from 1.
    EXPECT_EQ(presenter.page(), 0);
    EXPECT_EQ(presenter.pageLine(), QStringLiteral("Page 1 of 2"));
    EXPECT_FALSE(presenter.canUndo());
    EXPECT_FALSE(presenter.canRedact());
    EXPECT_EQ(presenter.countLine(), QStringLiteral("0 boxes"));

    drawBox(10, 20, 110, 70);
    EXPECT_FALSE(presenter.drawing());
    presenter.setPage(1);
    EXPECT_EQ(presenter.pageLine(), QStringLiteral("Page 2 of 2"));
    drawBox(200, 200, 260, 240);
    // The page shown draws its own box only; the count covers both pages.
    EXPECT_EQ(presenter.boxesOnView(0.5),
              QVariantList{QVariant(QRectF(200, 200, 60, 40))});
    EXPECT_EQ(presenter.countLine(), QStringLiteral("2 boxes"));
    presenter.setPage(5);
    // Two pages give the indexes 0 and 1, so 5 is held at the last one.
    EXPECT_EQ(presenter.page(), 1);

    presenter.undo();
    ASSERT_EQ(presenter.boxes().size(), 1u);
    EXPECT_EQ(presenter.boxes()[0].page, 0);
    EXPECT_TRUE(presenter.boxesOnView(0.5).isEmpty());
    // The box left is on page 1, out of sight: undo still takes it.
    presenter.undo();
    EXPECT_TRUE(presenter.boxes().empty());
    EXPECT_FALSE(presenter.canUndo());
    presenter.undo();
    EXPECT_TRUE(presenter.boxes().empty());
}

TEST_F(RedactSheet, a_drag_shows_while_it_lasts_and_a_small_one_adds_nothing) {
    open(twoPageDocument());
    presenter.drag(110, 70, 10, 20);
    EXPECT_TRUE(presenter.drawing());
    EXPECT_EQ(presenter.drawnRect(), QRectF(10, 20, 100, 50));
    presenter.endDrag(0.5);
    EXPECT_FALSE(presenter.drawing());
    ASSERT_EQ(presenter.boxes().size(), 1u);
    // The page is 792 high: 40 from the top and 100 tall leaves y = 792 - 40 - 100 = 652.
    EXPECT_EQ(presenter.boxes()[0], (Region{0, PageRect{20, 652, 200, 100}}));

    drawBox(10, 20, 13, 70);
    EXPECT_FALSE(presenter.drawing());
    EXPECT_EQ(presenter.boxes().size(), 1u);
}

TEST_F(RedactSheet, a_document_that_cannot_be_read_shows_no_page_and_takes_no_box) {
    open(QStringLiteral("no-such-document"));
    EXPECT_EQ(presenter.pageCount(), 0);
    EXPECT_FALSE(presenter.pageShown());
    EXPECT_EQ(presenter.scaleFor(800, 600), 0);
    // The drag is let go at 0.5, a scale that would do on a loaded page, so the refusal comes from
    // the missing page.
    drawBox(10, 20, 110, 70);
    EXPECT_TRUE(presenter.boxes().empty());
    EXPECT_FALSE(presenter.canRedact());
    presenter.redact();
    EXPECT_FALSE(presenter.working());
}

TEST_F(RedactSheet, a_refused_redaction_keeps_the_boxes_and_says_why_until_the_next_attempt) {
    // A box over the blank foot of the first page: a redaction that
    // verifies, once the store takes its row.
    open(twoPageDocument());
    drawBox(20, 300, 200, 360);
    // The trigger aborts the insert of the copy's row, so the attempt fails at the store and not
    // in the making of the copy.
    sample.sql("CREATE TRIGGER refuse_copies BEFORE INSERT ON derived_file "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    QSignalSpy redacted(&presenter, &RedactSheetPresenter::redacted);
    presenter.redact();
    // The work is still under way when redact() returns. Until it ends neither undo nor a second
    // attempt is offered.
    EXPECT_TRUE(presenter.working());
    EXPECT_FALSE(presenter.canRedact());
    EXPECT_FALSE(presenter.canUndo());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presenter.working(); }, 180'000));
    EXPECT_FALSE(presenter.problem().isEmpty());
    EXPECT_EQ(redacted.count(), 0);
    EXPECT_EQ(presenter.boxes().size(), 1u);
    EXPECT_TRUE(presenter.canRedact());
    // Turning pages and drawing leave the problem as it was.
    presenter.setPage(1);
    drawBox(20, 300, 200, 360);
    EXPECT_FALSE(presenter.problem().isEmpty());

    sample.sql("DROP TRIGGER refuse_copies");
    presenter.redact();
    // The old problem is cleared as the new attempt starts, before its outcome is known.
    EXPECT_TRUE(presenter.problem().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presenter.working(); }, 180'000));
    EXPECT_TRUE(presenter.problem().isEmpty()) << presenter.problem().toStdString();
    EXPECT_EQ(redacted.count(), 1);
    EXPECT_EQ(sample.model.toast(), QStringLiteral("Redacted copy saved, verified"));
}

TEST_F(RedactSheet, a_refusal_that_comes_after_the_sheet_closed_becomes_the_failure_report) {
    // Held by pointer instead of using the fixture's presenter, so that the test can destroy it in
    // the middle of the work.
    auto closing = std::make_unique<RedactSheetPresenter>();
    closing->setModel(&sample.model);
    closing->setDocumentID(twoPageDocument());
    closing->load();
    closing->drag(20, 300, 200, 360);
    closing->endDrag(0.5);
    sample.sql("CREATE TRIGGER refuse_copies BEFORE INSERT ON derived_file "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    closing->redact();
    // Destroyed before the test waits on the event loop: the failure has no sheet left to show on
    // and must reach the model's blocked().
    closing.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sample.model.blocked().has_value(); }, 180'000));
    EXPECT_TRUE(sample.model.blocked()->message.contains(QStringLiteral("refused")));
}

} // namespace redact_sheet_test
} // namespace rz
