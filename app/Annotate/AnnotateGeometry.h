#pragma once

#include "pdftools/AnnotationMark.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <array>
#include <cstddef>
#include <optional>
#include <span>

namespace rz {

// The annotate sheet's tools, in the order of the tool bar.
enum class AnnotateTool { pen, highlighter, text, arrow, rectangle, note };

// What the annotate sheet draws and how, without the sheet. Marks are kept
// in page points (origin at the page's lower-left corner, y upward) and
// shown in view points (origin at the shown page's top-left corner, y
// downward) at `scale` view points per page point; the conversions are the
// page geometry the detail pane and the signing screen use, so a mark lands
// where the saved annotation will.
namespace Annotate {

std::span<const AnnotateTool> tools();
QString toolName(AnnotateTool tool);
QString toolHint(AnnotateTool tool);
// The tool button's icon (app/icons).
QString toolIcon(AnnotateTool tool);
// Whether the tool bar offers line widths, or text sizes, for the tool.
bool offersWidths(AnnotateTool tool);
bool offersTextSizes(AnnotateTool tool);
QString colourName(MarkColour colour);
// "Thin", "Medium", "Thick" by position among the pen widths.
QString widthName(std::size_t index);
// The text sizes offered, in points.
inline constexpr std::array<double, 9> textSizes{9, 10, 11, 12, 14, 16, 18, 20, 24};
QString textSizeLabel(double size);
// "3 marks".
QString marksLine(std::size_t count);

// Conversions between page and view space for a page `pageHeight` points
// high shown at `scale`.
MarkPoint toPage(const QPointF& view, double pageHeight, double scale);
QPointF toView(const MarkPoint& point, double pageHeight, double scale);
QRectF toView(const PageRect& rect, double pageHeight, double scale);
// The rectangle two page points span, its origin the lower-left corner.
PageRect spanned(const MarkPoint& a, const MarkPoint& b);

// The choices a drag draws with.
struct Brush {
    MarkColour penColour = MarkColour::red;
    MarkColour highlightColour = MarkColour::yellow;
    double width = 2.5;
};

// The mark a drag with `tool` from `start` to `current` (view points)
// draws, for the tools that draw one shape from the two ends (highlighter,
// arrow, rectangle); none for the others.
std::optional<AnnotationMark> spannedMark(AnnotateTool tool, std::int64_t page,
                                          const QPointF& start, const QPointF& current,
                                          double pageHeight, double scale, const Brush& brush);
// A pen stroke begun or grown by a point of the drag with its pressure.
AnnotationMark penStarted(std::int64_t page, const MarkPoint& point, double pressure,
                          const Brush& brush);
void penGrown(AnnotationMark& stroke, const MarkPoint& point, double pressure);
// Whether a drawn mark is kept when the drag ends: a pen stroke always;
// an arrow more than 6 page points long; a highlight more than 3 by 2 page
// points, a rectangle more than 3 by 3. `viewDistance` is how far the drag
// went in view points.
bool keeps(const AnnotationMark& mark, double viewDistance, double scale);

// The rectangle of a text box whose entry was opened at `at`, for text that
// measures `measured` points: its top edge at the entry point, 10 points
// wider and 6 taller than the text (rounded up to whole points).
PageRect textBoxRect(const MarkPoint& at, const QSizeF& measured);
// The size text takes in a box 320 points wide, wrapped, at `size` points.
QSizeF measuredText(const QString& text, double size);
// The text trimmed of blanks and line breaks at both ends.
QString trimmedDraft(const QString& text);
// Where the entry box's top-left corner goes on the shown page: 4 view
// points below the entry point, level with it, pulled left so that a box
// `boxWidth` wide stays on the page but never past its left edge.
QPointF entryOffset(const MarkPoint& at, double pageWidth, double pageHeight, double scale,
                    double boxWidth = 240);

// An arrow in view space: its shaft and the two lines of its head.
struct ArrowLines {
    QPointF tail;
    QPointF point;
    QPointF headLeft;
    QPointF headRight;
};
ArrowLines arrowLines(const AnnotationMark::Arrow& arrow, double width, double pageHeight,
                      double scale);

} // namespace Annotate
} // namespace rz
