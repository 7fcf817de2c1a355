/*
 * Checks the pure geometry behind the annotate sheet with worked numbers: converting between page
 * and view points, turning a drag into a mark, deciding whether a short drag counts, and placing
 * text boxes, entry boxes and arrow heads. Most tests call the Annotate functions directly on an
 * A4 page and compare with values worked out by hand. Text measurements are checked by range
 * instead, since they depend on the fonts installed. The last group switches the interface
 * language and puts it back after the test.
 */
#include "Annotate/AnnotateGeometry.h"

#include "core/Localized.h"
#include "pdftools/PDFTools.h"

#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

// What the annotate sheet draws from a drag and where, in page points
// (origin at the lower-left corner, y upward) and in view points (origin at
// the shown page's top-left corner, y downward), and its tool bar's words.
namespace rz {
namespace annotate_geometry_test {

using Mark = AnnotationMark;

// View y is (842 − page y) × scale, so page y 742 lies 100 view points down at scale 1 and 50 at
// scale 0.5.
constexpr double a4Height = 842;

// The conversions multiply and divide doubles, so coordinates are compared within a small
// tolerance.
void expectNear(const QPointF& actual, const QPointF& expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

TEST(AnnotateSpaces, page_and_view_points_convert_both_ways_at_any_scale) {
    struct Case {
        MarkPoint page;
        double scale;
        QPointF view;
    };
    // The last row uses fractions: 72.5 × 1.25 = 90.625 across and (842 − 421) × 1.25 = 526.25
    // down.
    const Case cases[] = {
        {{0, 842}, 1, {0, 0}},         // the page's top-left corner
        {{0, 0}, 1, {0, 842}},         // its bottom-left corner
        {{100, 742}, 0.5, {50, 50}},   // reduced
        {{595, 0}, 2, {1190, 1684}},   // enlarged: the bottom-right corner
        {{72.5, 421}, 1.25, {90.625, 526.25}},
    };
    for (const Case& c : cases) {
        expectNear(Annotate::toView(c.page, a4Height, c.scale), c.view);
        // The way back starts from the expected view point, not from the result of toView, so an
        // error in one direction can't cancel an error in the other.
        const MarkPoint back = Annotate::toPage(c.view, a4Height, c.scale);
        EXPECT_NEAR(back.x, c.page.x, 1e-9);
        EXPECT_NEAR(back.y, c.page.y, 1e-9);
    }
    // A rectangle shows with its top edge at (H − maxY) × s.
    const QRectF shown = Annotate::toView(PageRect{100, 700, 50, 40}, a4Height, 2);
    // The top edge is at page y 700 + 40 = 740, which gives (842 − 740) × 2 = 204; both sides
    // double with the scale.
    EXPECT_EQ(shown, QRectF(200, 204, 100, 80));
}

// A drag's two view points become a mark in page points. The brush lists the pen colour, the
// highlight colour and the width, in that order.
TEST(AnnotateDrags, each_tool_draws_its_own_shape_colour_and_width) {
    const Annotate::Brush brush{MarkColour::blue, MarkColour::green, 5};
    // A drag from view (10, 20) to (50, 10) at scale 0.5: page (20, 802) to (100, 822).
    const QPointF start(10, 20);
    const QPointF end(50, 10);
    // The drag goes up the page, so its start is the lower-left corner: 80 wide and 20 high from
    // (20, 802). The brush's width of 5 is ignored in favour of 2.5.
    const auto highlight = Annotate::spannedMark(AnnotateTool::highlighter, 2, start, end,
                                                 a4Height, 0.5, brush);
    ASSERT_TRUE(highlight);
    EXPECT_EQ(*highlight, (Mark{.page = 2,
                                .shape = Mark::Highlight{{20, 802, 80, 20}},
                                .colour = MarkColour::green,
                                .width = 2.5}))
        << "a highlight keeps its own colour and one width";
    // An arrow keeps its direction: the tail is where the drag began and the point is where it
    // ended, with no sorting into corners.
    const auto arrow =
        Annotate::spannedMark(AnnotateTool::arrow, 0, start, end, a4Height, 0.5, brush);
    ASSERT_TRUE(arrow);
    EXPECT_EQ(*arrow, (Mark{.page = 0,
                            .shape = Mark::Arrow{{20, 802}, {100, 822}},
                            .colour = MarkColour::blue,
                            .width = 5}));
    // Start and end are swapped here, yet the result is the same rectangle as for a forward drag.
    const auto box =
        Annotate::spannedMark(AnnotateTool::rectangle, 0, end, start, a4Height, 0.5, brush);
    ASSERT_TRUE(box);
    EXPECT_EQ(*box, (Mark{.page = 0,
                          .shape = Mark::Rectangle{{20, 802, 80, 20}},
                          .colour = MarkColour::blue,
                          .width = 5}))
        << "dragged backwards, the rectangle still starts at its lower-left corner";
    // These tools don't span two points: a pen collects many, and text and notes need words first,
    // so no mark comes back.
    for (const AnnotateTool tool : {AnnotateTool::pen, AnnotateTool::text, AnnotateTool::note}) {
        EXPECT_FALSE(Annotate::spannedMark(tool, 0, start, end, a4Height, 0.5, brush));
    }

    // The pen functions take page points, so no height or scale is passed. One pressure is stored
    // beside each point, which keeps the two lists the same length.
    Mark stroke = Annotate::penStarted(1, {10, 10}, 0.3, brush);
    Annotate::penGrown(stroke, {12, 14}, 0.9);
    EXPECT_EQ(stroke, (Mark{.page = 1,
                            .shape = Mark::Pen{{{10, 10}, {12, 14}}, std::vector<double>{0.3, 0.9}},
                            .colour = MarkColour::blue,
                            .width = 5}));
}

// The drag distance comes in view points and is divided by the scale before an arrow is judged;
// highlights and rectangles are judged by their sides in page points.
TEST(AnnotateDrags, short_drags_are_dropped_by_shape) {
    struct Case {
        const char* name;
        Mark mark;
        double viewDistance;
        double scale;
        bool kept;
    };
    // The limits themselves are dropped: an arrow of 6 goes and one of 6.5 stays. At scale 2, 10
    // view points are 5 page points, too short for an arrow. A highlight 2.1 high is kept, while a
    // rectangle 2.5 high is not, because a rectangle needs more height.
    const Case cases[] = {
        {"a pen click is a dot", {.shape = Mark::Pen{{{5, 5}}}}, 0, 1, true},
        {"an arrow click", {.shape = Mark::Arrow{{5, 5}, {5, 5}}}, 0, 1, false},
        {"an arrow of 6 points", {.shape = Mark::Arrow{{0, 0}, {6, 0}}}, 6, 1, false},
        {"an arrow of 6.5 points", {.shape = Mark::Arrow{{0, 0}, {6.5, 0}}}, 6.5, 1, true},
        {"an arrow measured in page points", {.shape = Mark::Arrow{}}, 10, 2, false},
        {"a highlight 3 wide", {.shape = Mark::Highlight{{0, 0, 3, 10}}}, 10, 1, false},
        {"a highlight 2 high", {.shape = Mark::Highlight{{0, 0, 10, 2}}}, 10, 1, false},
        {"a highlight 3.1 by 2.1", {.shape = Mark::Highlight{{0, 0, 3.1, 2.1}}}, 4, 1, true},
        {"a rectangle 2.5 high", {.shape = Mark::Rectangle{{0, 0, 10, 2.5}}}, 10, 1, false},
        {"a rectangle 3.1 by 3.1", {.shape = Mark::Rectangle{{0, 0, 3.1, 3.1}}}, 4, 1, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Annotate::keeps(c.mark, c.viewDistance, c.scale), c.kept) << c.name;
    }
}

TEST(AnnotateTextBoxes, hang_from_the_click_and_wrap_at_320_points) {
    // The width is 40.2 rounded up to 41, plus 10; the height is 13.6 rounded up to 14, plus 6.
    // Page y runs upward, so hanging from 500 puts the lower edge at 500 − 20 = 480.
    EXPECT_EQ(Annotate::textBoxRect({100, 500}, QSizeF(40.2, 13.6)),
              (PageRect{100, 480, 51, 20}))
        << "the top edge at the click, 10 wider and 6 taller than the text rounded up";

    // The bounds are loose because the exact size depends on the font; doubling the size below
    // must still widen the word by more than half.
    const QSizeF word = Annotate::measuredText(QStringLiteral("Paid"), 12);
    EXPECT_GT(word.width(), 10);
    EXPECT_LT(word.width(), 60);
    EXPECT_GT(word.height(), 10);
    EXPECT_LT(word.height(), 24);
    const QSizeF larger = Annotate::measuredText(QStringLiteral("Paid"), 24);
    EXPECT_GT(larger.width(), word.width() * 1.5);

    const QString sentence = QStringLiteral("Paid by bank transfer on the third of October, "
                                            "reference 4471, please file with the receipts.");
    const QSizeF wrapped = Annotate::measuredText(sentence, 14);
    EXPECT_LE(wrapped.width(), 320);
    EXPECT_GT(wrapped.height(), 2 * word.height()) << "wrapped onto several lines";
    // The box adds its 10 points to a text width of at most 320, which makes 330 the widest box.
    EXPECT_LE(Annotate::textBoxRect({0, 800}, wrapped).width, 330);

    // Trimming works on both ends and leaves inner line breaks alone; a draft of nothing but
    // blanks comes out empty.
    EXPECT_EQ(Annotate::trimmedDraft(QStringLiteral("  Paid\n")), QStringLiteral("Paid"));
    EXPECT_EQ(Annotate::trimmedDraft(QStringLiteral(" \n\t \n")), QString());
    EXPECT_EQ(Annotate::trimmedDraft(QStringLiteral("two\nlines ")), QStringLiteral("two\nlines"));
}

// The entry box opens 4 view points under the click and is pushed left when it would pass the
// right edge, but not beyond the left edge.
TEST(AnnotateTextBoxes, the_entry_box_sits_under_the_click_and_stays_on_the_page) {
    struct Case {
        MarkPoint at;
        double pageWidth;
        double scale;
        QPointF offset;
    };
    // The second row shows the box to be 240 wide, since 595 − 240 = 355. On a page 200 wide that
    // would be −40, so it becomes 0. At scale 0.5 the click falls at 50 down and the entry at 54:
    // the gap of 4 does not shrink.
    const Case cases[] = {
        {{100, 742}, 595, 1, {100, 104}},     // room enough: level with the click
        {{500, 742}, 595, 1, {355, 104}},     // pulled left to end at the right edge
        {{100, 742}, 200, 1, {0, 104}},       // a page narrower than the box: its left edge
        {{100, 742}, 595, 0.5, {50, 54}},     // reduced
    };
    for (const Case& c : cases) {
        expectNear(Annotate::entryOffset(c.at, c.pageWidth, a4Height, c.scale), c.offset);
    }
}

TEST(AnnotateArrows, the_head_opens_150_degrees_either_side_of_the_shaft) {
    // A shaft pointing right in view space, width 2 at scale 1: head lines
    // (3 × 2 + 6) = 12 points long.
    const Annotate::ArrowLines lines =
        Annotate::arrowLines({{100, 500}, {200, 500}}, 2, a4Height, 1);
    expectNear(lines.tail, {100, 342});
    expectNear(lines.point, {200, 342});
    // 150 degrees is 5π/6, so the head lines run about 10.39 back from the point and 6 to either
    // side, ending near (189.61, 348) and (189.61, 336).
    const double back = 12 * std::cos(5 * M_PI / 6);
    const double side = 12 * std::sin(5 * M_PI / 6);
    expectNear(lines.headLeft, {200 + back, 342 + side});
    expectNear(lines.headRight, {200 + back, 342 - side});
}

class AnnotateWording : public ::testing::Test {
protected:
    // The locale is shared by the whole process. Clearing it here, even after a failed assertion,
    // keeps later tests from running in the last language spoken.
    void TearDown() override { Interface::setLocale(nullptr); }
    static void speak(const std::string& code) {
        // The code is captured by value because the function is kept and called after the
        // parameter has gone.
        Interface::setLocale([code] { return code; });
    }
};

// Tool names are joined with a bar, so one comparison checks the wording, the order and the number
// of tools.
TEST_F(AnnotateWording, tools_colours_widths_and_counts_read_in_each_language) {
    struct Case {
        std::string language;
        std::string tools;
        std::string hint;
        std::string orange;
        std::string thick;
        std::string size;
        std::string noMarks;
        std::string oneMark;
        std::string threeMarks;
    };
    // The counts follow each language's plural rules: zero takes the plural in English but the
    // singular in French, and in Arabic three takes a form that zero and one do not.
    const Case cases[] = {
        {"en", "Pen|Highlighter|Text box|Arrow|Rectangle|Sticky note",
         "Drag from the tail to the point.", "Orange", "Thick", "12 pt", "0 marks", "1 mark",
         "3 marks"},
        {"fr", "Stylo|Surligneur|Zone de texte|Flèche|Cadre|Note adhésive",
         "Faites glisser de la queue vers la pointe.", "Orangé", "Épais", "12 pt", "0 marque",
         "1 marque", "3 marques"},
        {"ar", "قلم|قلم تمييز|مربع نص|سهم|مستطيل|ملاحظة لاصقة", "اسحب من ذيل السهم إلى رأسه.",
         "برتقالي", "سميك", "12 نقطة", "0 علامة", "1 علامة", "3 علامات"},
    };
    for (const Case& c : cases) {
        speak(c.language);
        QStringList names;
        for (const AnnotateTool tool : Annotate::tools()) {
            names.append(Annotate::toolName(tool));
        }
        EXPECT_EQ(names.join(u'|').toStdString(), c.tools) << c.language;
        EXPECT_EQ(Annotate::toolHint(AnnotateTool::arrow).toStdString(), c.hint);
        EXPECT_EQ(Annotate::colourName(MarkColour::orange).toStdString(), c.orange);
        EXPECT_EQ(Annotate::widthName(2).toStdString(), c.thick);
        EXPECT_EQ(Annotate::textSizeLabel(12).toStdString(), c.size);
        EXPECT_EQ(Annotate::marksLine(0).toStdString(), c.noMarks);
        EXPECT_EQ(Annotate::marksLine(1).toStdString(), c.oneMark);
        EXPECT_EQ(Annotate::marksLine(3).toStdString(), c.threeMarks);
    }
}

} // namespace annotate_geometry_test
} // namespace rz
