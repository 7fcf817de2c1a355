/*
 * Checks how marks drawn on a shown page become PDF annotations and how a saved copy records them.
 * A mark goes through PDFTools::annotations with a MarkedPage, which carries the page's frame and
 * text lines. The bounds come back in page coordinates, while points, paths and quads are relative
 * to the lower left corner of those bounds, so a changed padding shifts both. The pen test expects
 * the widths that penRuns gives when called directly. The last test runs PDFTools::annotate on a
 * document in a store of its own.
 */
#include "ToolsFixture.h"
#include "pdftools/AnnotationMark.h"
#include "pdftools/PDFAnnotations.h"
#include "pdftools/PDFTools.h"
#include "sign/PAdES.h"
#include "support/DesktopLocales.h"

#include <gtest/gtest.h>
#include <regex>

namespace rz {
namespace annotation_marks_test {

using Mark = PDFTools::Mark;
using Subtype = PDFAnnotation::Subtype;
using tools_fixture::at;

// An unrotated letter page whose crop box starts at (0, 0).
const MarkedPage letter{{0, 0, 612, 792, 0}, {}};

// The defaults reach the expectations: the arrow test counts on 2.5 as its border and on red as
// its colour.
Mark markOf(Mark::Shape shape, double width = 2.5, MarkColour colour = MarkColour::red) {
    return Mark{.page = 0, .shape = std::move(shape), .colour = colour, .width = width};
}

// Compares within 1e-9 because sums such as 6 + 0.01 need not be exact in binary floating point.
void expectRect(const PDFAnnotation& annotation, const PageRect& rect) {
    EXPECT_NEAR(annotation.x, rect.x, 1e-9);
    EXPECT_NEAR(annotation.y, rect.y, 1e-9);
    EXPECT_NEAR(annotation.width, rect.width, 1e-9);
    EXPECT_NEAR(annotation.height, rect.height, 1e-9);
}

// An unknown text such as "pink" gives nullopt, not a fallback colour. The count makes an added or
// dropped colour fail here.
TEST(MarkColours, have_their_raw_texts_and_values) {
    EXPECT_EQ(allCases<MarkColour>().size(), 8u);
    EXPECT_EQ(fromRaw<MarkColour>("purple"), MarkColour::purple);
    EXPECT_EQ(fromRaw<MarkColour>("pink"), std::nullopt);
    EXPECT_EQ(toRaw(MarkColour::grey), "grey");
    EXPECT_EQ(rgb(MarkColour::blue), (std::array<double, 3>{0.10, 0.38, 0.86}));
}

// Neighbouring runs share the point where the width changes, so the drawn line has no gap. At base
// width 2, pressures 0.2, 0.2, 0.9, 0.9 give width 1.5 over the first two points and width 3 from
// (1, 0) onwards.
TEST(PenRuns, cut_a_stroke_where_the_pressure_changes_its_width) {
    const std::vector<MarkPoint> four{{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    const struct {
        std::string name;
        std::vector<MarkPoint> points;
        // Two values for four points are ignored as a whole, and so is a spread of 0.05 (0.5 to
        // 0.55): the stroke stays one run at the base width.
        std::optional<std::vector<double>> pressure;
        // Pressures outside 0 to 1 keep bounded widths: at base width 2, -0.2 gives 1 and 1.7
        // gives 3, the same as 0.9.
        std::vector<PenRun> runs;
    } cases[] = {
        {"no points", {}, std::nullopt, {}},
        {"no pressure", four, std::nullopt, {{four, 2}}},
        {"light then heavy",
         four,
         std::vector<double>{0.2, 0.2, 0.9, 0.9},
         {{{{0, 0}, {1, 0}}, 1.5}, {{{1, 0}, {2, 0}, {3, 0}}, 3}}},
        {"spread of 0.05 or less", four, std::vector<double>{0.5, 0.52, 0.55, 0.5}, {{four, 2}}},
        {"fewer values than points", four, std::vector<double>{0.1, 0.9}, {{four, 2}}},
        {"none, then beyond 1",
         {{0, 0}, {1, 0}},
         std::vector<double>{-0.2, 1.7},
         {{{{0, 0}}, 1}, {{{0, 0}, {1, 0}}, 3}}},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(PDFTools::penRuns(example.points, example.pressure, 2), example.runs)
            << example.name;
    }
}

TEST(MarkAnnotations, place_arrows_notes_and_boxes_on_an_unrotated_page) {
    const std::vector<PDFAnnotation> arrow =
        PDFTools::annotations(markOf(Mark::Arrow{{100, 100}, {200, 150}}), letter);
    ASSERT_EQ(arrow.size(), 1u);
    EXPECT_EQ(arrow[0].subtype, Subtype::line);
    // The box around both ends, widened by 14 on all sides: 100 - 14 = 86, 100 + 28 = 128 wide, 50
    // + 28 = 78 high.
    expectRect(arrow[0], {86, 86, 128, 78});
    // Relative to the corner at (86, 86), so the end is (200 - 86, 150 - 86) = (114, 64).
    EXPECT_EQ(arrow[0].start, (PDFAnnotation::Point{14, 14}));
    EXPECT_EQ(arrow[0].end, (PDFAnnotation::Point{114, 64}));
    EXPECT_EQ(arrow[0].border, 2.5);
    EXPECT_EQ(arrow[0].colour, rgb(MarkColour::red));

    const std::vector<PDFAnnotation> note =
        PDFTools::annotations(markOf(Mark::Note{{50, 700}, "Call back"}), letter);
    ASSERT_EQ(note.size(), 1u);
    EXPECT_EQ(note[0].subtype, Subtype::text);
    // The point is the icon's upper left corner and page y grows upwards, so the square of 24
    // starts at 700 - 24 = 676.
    expectRect(note[0], {50, 676, 24, 24});
    EXPECT_EQ(note[0].contents, PAdES::pdfText("Call back"));

    const std::vector<PDFAnnotation> square =
        PDFTools::annotations(markOf(Mark::Rectangle{{300, 400, -100, -50}}), letter);
    // A box dragged towards smaller coordinates has negative sizes. It is stored from its opposite
    // corner with positive ones: 300 - 100 = 200 and 400 - 50 = 350.
    expectRect(square.at(0), {200, 350, 100, 50});
    EXPECT_EQ(square[0].subtype, Subtype::square);
}

// The annotations' appearances are PDF content: a decimal comma would split
// each number into two operands.
TEST(MarkAnnotations, are_written_with_the_same_bytes_under_a_desktop_language) {
    const std::vector<std::uint8_t> page = tools_fixture::pagesPDF(1);
    std::vector<std::pair<std::int64_t, PDFAnnotation>> marks;
    // The fractions matter: whole numbers can be written without a decimal separator, and a locale
    // would then leave no trace.
    for (const Mark& mark : {markOf(Mark::Arrow{{100.25, 100}, {200, 150.5}}, 1.5),
                             markOf(Mark::Text{{72, 600, 200, 40}, "Paid", 11.5}),
                             markOf(Mark::Rectangle{{300.5, 400, -100, -50.25}}, 0.75,
                                    MarkColour::yellow)}) {
        for (const PDFAnnotation& annotation : PDFTools::annotations(mark, letter)) {
            marks.emplace_back(0, annotation);
        }
    }
    for (const bool flatten : {false, true}) {
        testing::expectSameBytesUnderDesktopLocales([&] {
            const std::vector<std::uint8_t> written = PDFAnnotations::write(page, marks, flatten);
            // The file's identifier is drawn anew each time.
            return std::regex_replace(std::string(written.begin(), written.end()),
                                      std::regex("/ID \\[<[0-9a-f]+><[0-9a-f]+>\\]"), "/ID");
        });
    }
}

TEST(MarkAnnotations, write_text_at_a_clamped_size_on_a_clear_background) {
    // The size is held between 9 and 24; 12 lies inside and passes unchanged.
    for (const auto& [asked, written] : {std::pair{30.0, 24.0}, {5.0, 9.0}, {12.0, 12.0}}) {
        const PDFAnnotation text =
            PDFTools::annotations(markOf(Mark::Text{{72, 600, 200, 40}, "Paid\n(cash)", asked}),
                                  letter)
                .at(0);
        EXPECT_EQ(text.subtype, Subtype::freeText);
        EXPECT_EQ(text.fontSize, written);
        EXPECT_EQ(text.border, 0);
        // A line break starts a new entry. The entries are already PDF string literals, so the
        // brackets belonging to the text are escaped.
        EXPECT_EQ(text.lines, (std::vector<std::string>{"(Paid)", "(\\(cash\\))"}));
    }
}

TEST(MarkAnnotations, draw_a_pen_dot_and_one_ink_per_run) {
    const std::vector<PDFAnnotation> dot =
        PDFTools::annotations(markOf(Mark::Pen{{{100, 100}}}, 2), letter);
    ASSERT_EQ(dot.size(), 1u);
    EXPECT_EQ(dot[0].subtype, Subtype::ink);
    // A second point is added 0.01 to the right, because a path of one point has no length to
    // stroke. The bounds reach 3 beyond the points: 3 + 0.01 + 3 = 6.01 wide.
    expectRect(dot[0], {97, 97, 6.01, 6});
    EXPECT_EQ(dot[0].border, 2);
    ASSERT_EQ(dot[0].path.size(), 2u);
    EXPECT_NEAR(dot[0].path[1].first - dot[0].path[0].first, 0.01, 1e-9);
    EXPECT_NEAR(dot[0].path[0].first, 3, 1e-9);
    EXPECT_NEAR(dot[0].path[0].second, 3, 1e-9);

    const std::vector<PDFAnnotation> strokes = PDFTools::annotations(
        markOf(Mark::Pen{{{0, 0}, {10, 0}, {20, 0}, {30, 0}}, std::vector{0.2, 0.2, 0.9, 0.9}}, 2),
        letter);
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(strokes[0].border, 1.5);
    EXPECT_EQ(strokes[1].border, 3);
}

TEST(MarkAnnotations, highlight_the_text_lines_under_the_box_or_the_box_itself) {
    MarkedPage page = letter;
    for (int line = 0; line < 3; ++line) {
        const double y = 700 - 20 * line;
        page.lines.push_back({{"Total", {100, y, 40, 10}}, {"due", {150, y, 30, 10}}});
    }
    page.lines.push_back({{"Elsewhere", {100, 100, 60, 10}}});
    // The box spans x 90 to 290 and y 650 to 720, so it takes in the three lines at 700, 680 and
    // 660 and misses the one at 100.
    const std::vector<PDFAnnotation> covered =
        PDFTools::annotations(markOf(Mark::Highlight{{90, 650, 200, 70}}), page);
    ASSERT_EQ(covered.size(), 1u);
    EXPECT_EQ(covered[0].subtype, Subtype::highlight);
    EXPECT_EQ(covered[0].alpha, 0.4);
    // The three lines joined: x 100 to 180, y 660 to 710. Twelve quad points are four corners per
    // line, so the gap between two words is coloured but the space between lines is not.
    expectRect(covered[0], {100, 660, 80, 50});
    ASSERT_EQ(covered[0].quadPoints.size(), 12u);
    // The first line, upper left to lower right, relative to the bounds.
    EXPECT_EQ(std::vector(covered[0].quadPoints.begin(), covered[0].quadPoints.begin() + 4),
              (std::vector<PDFAnnotation::Point>{{0, 50}, {80, 50}, {0, 40}, {80, 40}}));

    // No words lie under this box, so the box itself becomes the single quad.
    const std::vector<PDFAnnotation> scanned =
        PDFTools::annotations(markOf(Mark::Highlight{{300, 300, 50, 20}}), page);
    expectRect(scanned.at(0), {300, 300, 50, 20});
    EXPECT_EQ(scanned[0].quadPoints,
              (std::vector<PDFAnnotation::Point>{{0, 20}, {50, 20}, {0, 0}, {50, 0}}));
}

TEST(MarkAnnotations, land_where_they_were_drawn_on_turned_and_cropped_pages) {
    // A letter page shown turned a quarter: 792 wide and 612 high on screen.
    const struct {
        std::string name;
        PDFPageFrame frame;
        MarkPoint shown;
        // A quarter turn maps (100, 50) to (612 - 50, 100), a half turn to (612 - 100, 792 - 50)
        // and three quarters to (50, 792 - 100). A crop box adds its corner: (50 + 10, 700 + 20).
        PDFAnnotation::Point inPage;
    } cases[] = {
        {"unturned, cropped", {10, 20, 500, 700, 0}, {50, 700}, {60, 720}},
        {"a quarter", {0, 0, 612, 792, 90}, {100, 50}, {562, 100}},
        {"a half", {0, 0, 612, 792, 180}, {100, 50}, {512, 742}},
        {"three quarters", {0, 0, 612, 792, 270}, {100, 50}, {50, 692}},
    };
    for (const auto& example : cases) {
        const PDFAnnotation note = PDFTools::annotations(markOf(Mark::Note{example.shown, "x"}),
                                                         MarkedPage{example.frame, {}})
                                       .at(0);
        EXPECT_NEAR(note.x, example.inPage.first, 1e-9) << example.name;
        // Adding the icon's height gives back the marked point, on turned pages too.
        EXPECT_NEAR(note.y + 24, example.inPage.second, 1e-9) << example.name;
    }
}

class AnnotatedCopies : public ::testing::Test {
protected:
    tools_fixture::ToolsStore books;
    PDFTools tools{books.store()};
};

TEST_F(AnnotatedCopies, are_saved_as_tool_copies_counting_every_mark_given) {
    const std::string document = books.addDocument(tools_fixture::pagesPDF(2));
    // The third mark names page 7 of a two-page document. It does not make annotate fail and still
    // counts, hence 3 marks in the parameters.
    const std::vector<Mark> marks{
        markOf(Mark::Rectangle{{72, 72, 100, 50}}),
        markOf(Mark::Pen{{{10, 10}, {40, 40}}}),
        Mark{.page = 7, .shape = Mark::Note{{50, 700}, "lost"}},
    };
    const DerivedFileRecord copy = tools.annotate(document, marks, false, at());
    EXPECT_EQ(copy.op, "annotate");
    EXPECT_EQ(copy.kind, "tool");
    EXPECT_EQ(copy.paramsJson, R"({"marks":3,"flatten":false})");
    EXPECT_EQ(copy.pageCount, 2);
    EXPECT_EQ(books.events(document).back().summary, "Copy made: annotated");
    const std::string bytes = pdf_fixture::text(tools.data(copy));
    EXPECT_NE(bytes.find("/Annots"), std::string::npos);

    const DerivedFileRecord flat = tools.annotate(document, marks, true, at(1));
    EXPECT_EQ(flat.paramsJson, R"({"marks":3,"flatten":true})");

    try {
        tools.annotate(document, {}, false, at());
        FAIL() << "annotated without marks";
    } catch (const PDFTools::Failure& failure) {
        EXPECT_EQ(failure, PDFTools::Failure::nothingToAnnotate());
    }
}

} // namespace annotation_marks_test
} // namespace rz
