/*
 * Turns the input of the annotate sheet into marks in page points and turns marks back into
 * positions in view points. A drag goes through toPage into a pen stroke or a spanned shape, and
 * keeps then decides whether the result is large enough to stay. The text functions measure a
 * draft and place its box, while arrowLines works out what the painter strokes. Nothing here holds
 * state: page height and scale come with each call, so both directions must be given the same pair
 * to agree.
 */
#include "Annotate/AnnotateGeometry.h"

#include "Detail/PageGeometry.h"
#include "core/Localized.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <cmath>
#include <numbers>

namespace rz::Annotate {
namespace {

QString annotateText(const std::string& text) { return QString::fromStdString(text); }

PageFrame annotateFrame(double pageHeight, double scale) {
    // Only the height matters for an upright page.
    return PageFrame{0, pageHeight, 0, scale};
}

// A tool's position here is also the number the presenter hands out and accepts for it, so
// reordering changes what a given number selects.
constexpr std::array<AnnotateTool, 6> annotateToolOrder{
    AnnotateTool::pen,   AnnotateTool::highlighter, AnnotateTool::text,
    AnnotateTool::arrow, AnnotateTool::rectangle,   AnnotateTool::note};

} // namespace

// The span points into a constant with static lifetime, so callers may keep it.
std::span<const AnnotateTool> tools() { return annotateToolOrder; }

QString toolName(AnnotateTool tool) {
    switch (tool) {
    case AnnotateTool::pen:
        return annotateText(L("Pen"));
    case AnnotateTool::highlighter:
        return annotateText(L("Highlighter"));
    case AnnotateTool::text:
        return annotateText(L("Text box"));
    case AnnotateTool::arrow:
        return annotateText(L("Arrow"));
    case AnnotateTool::rectangle:
        return annotateText(L("Rectangle"));
    case AnnotateTool::note:
        return annotateText(L("Sticky note"));
    }
    // Reached only by a value outside the enum, as each tool returns above; a new tool needs a
    // case here and in the hint and icon switches.
    return {};
}

QString toolHint(AnnotateTool tool) {
    switch (tool) {
    case AnnotateTool::pen:
        return annotateText(L("Draw on the page."));
    case AnnotateTool::highlighter:
        return annotateText(L("Drag over the text to highlight."));
    case AnnotateTool::text:
        return annotateText(L("Click where the text goes."));
    case AnnotateTool::arrow:
        return annotateText(L("Drag from the tail to the point."));
    case AnnotateTool::rectangle:
        return annotateText(L("Drag to draw a box."));
    case AnnotateTool::note:
        return annotateText(L("Click where the note goes."));
    }
    return {};
}

QString toolIcon(AnnotateTool tool) {
    switch (tool) {
    case AnnotateTool::pen:
        return QStringLiteral("pencil-tip");
    case AnnotateTool::highlighter:
        return QStringLiteral("highlighter");
    case AnnotateTool::text:
        return QStringLiteral("character-textbox");
    case AnnotateTool::arrow:
        return QStringLiteral("arrow-up-right");
    case AnnotateTool::rectangle:
        return QStringLiteral("rectangle");
    case AnnotateTool::note:
        return QStringLiteral("note-text");
    }
    return {};
}

bool offersWidths(AnnotateTool tool) {
    return tool == AnnotateTool::pen || tool == AnnotateTool::arrow ||
           tool == AnnotateTool::rectangle;
}

bool offersTextSizes(AnnotateTool tool) { return tool == AnnotateTool::text; }

QString colourName(MarkColour colour) {
    switch (colour) {
    case MarkColour::black:
        return annotateText(L("Black"));
    case MarkColour::red:
        return annotateText(L("Red"));
    case MarkColour::orange:
        return annotateText(L("Orange"));
    case MarkColour::yellow:
        return annotateText(L("Yellow"));
    case MarkColour::green:
        return annotateText(L("Green"));
    case MarkColour::blue:
        return annotateText(L("Blue"));
    case MarkColour::purple:
        return annotateText(L("Purple"));
    case MarkColour::grey:
        return annotateText(L("Grey"));
    }
    return {};
}

// Index 2 and anything above it read as the thickest, so a fourth pen width would share that name.
QString widthName(std::size_t index) {
    switch (index) {
    case 0:
        return annotateText(L("Thin"));
    case 1:
        return annotateText(L("Medium"));
    default:
        return annotateText(L("Thick"));
    }
}

QString textSizeLabel(double size) {
    // The format takes a whole number, so the size is rounded first: 12.0 shows as 12 and 10.5 as
    // 11.
    return annotateText(L("%lld pt", {static_cast<long long>(std::llround(size))}));
}

QString marksLine(std::size_t count) {
    return annotateText(L("%lld marks", {static_cast<long long>(count)}));
}

// On a page 792 points high at scale 2, the view point (100, 184) is 92 page points below the top
// and so becomes (50, 700).
MarkPoint toPage(const QPointF& view, double pageHeight, double scale) {
    // Written as a negation so that a NaN scale is caught along with zero and negative ones; the
    // answer is then a default point.
    if (!(scale > 0)) {
        return {};
    }
    const QPointF point = viewToPage(annotateFrame(pageHeight, scale), view);
    return {point.x(), point.y()};
}

QPointF toView(const MarkPoint& point, double pageHeight, double scale) {
    // A rectangle without size goes through the shared conversion, and its top-left corner is the
    // converted point.
    return pageToView(annotateFrame(pageHeight, scale), QRectF(point.x, point.y, 0, 0))
        .topLeft();
}

// The lower-left corner and absolute sizes are taken first, so a rectangle stored with a negative
// width or height still converts to an upright one.
QRectF toView(const PageRect& rect, double pageHeight, double scale) {
    return pageToView(annotateFrame(pageHeight, scale),
                      QRectF(rect.minX(), rect.minY(), std::abs(rect.width),
                             std::abs(rect.height)));
}

// The order of the two points does not matter: (10, 50) and (4, 70) give origin (4, 50), width 6
// and height 20 either way round.
PageRect spanned(const MarkPoint& a, const MarkPoint& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x), std::abs(a.y - b.y)};
}

std::optional<AnnotationMark> spannedMark(AnnotateTool tool, std::int64_t page,
                                          const QPointF& start, const QPointF& current,
                                          double pageHeight, double scale, const Brush& brush) {
    // Both ends are converted afresh from view points on each call, so a drag replaces its shape
    // instead of adding rounding to an earlier one.
    const MarkPoint from = toPage(start, pageHeight, scale);
    const MarkPoint to = toPage(current, pageHeight, scale);
    switch (tool) {
    case AnnotateTool::highlighter:
        // Highlights keep one width and their own colour whatever the pen has.
        return AnnotationMark{.page = page,
                              .shape = AnnotationMark::Highlight{spanned(from, to)},
                              .colour = brush.highlightColour,
                              .width = 2.5};
    case AnnotateTool::arrow:
        return AnnotationMark{.page = page,
                              .shape = AnnotationMark::Arrow{from, to},
                              .colour = brush.penColour,
                              .width = brush.width};
    case AnnotateTool::rectangle:
        return AnnotationMark{.page = page,
                              .shape = AnnotationMark::Rectangle{spanned(from, to)},
                              .colour = brush.penColour,
                              .width = brush.width};
    default:
        return std::nullopt;
    }
}

AnnotationMark penStarted(std::int64_t page, const MarkPoint& point, double pressure,
                          const Brush& brush) {
    // The pressure list starts with one entry for the one point, and penGrown adds to both lists
    // together, so an index means the same sample in each.
    return AnnotationMark{
        .page = page,
        .shape = AnnotationMark::Pen{{point}, std::vector<double>{pressure}},
        .colour = brush.penColour,
        .width = brush.width};
}

void penGrown(AnnotationMark& stroke, const MarkPoint& point, double pressure) {
    // A mark of another shape is left as it is.
    auto* pen = std::get_if<AnnotationMark::Pen>(&stroke.shape);
    if (pen == nullptr) {
        return;
    }
    pen->points.push_back(point);
    if (!pen->pressure) {
        pen->pressure.emplace();
    }
    pen->pressure->push_back(pressure);
}

bool keeps(const AnnotationMark& mark, double viewDistance, double scale) {
    if (std::holds_alternative<AnnotationMark::Pen>(mark.shape)) {
        return true;
    }
    if (std::holds_alternative<AnnotationMark::Arrow>(mark.shape)) {
        // Dividing by the scale makes the limit independent of zoom: a 9 point drag at scale 1.5
        // is exactly 6 page points and is dropped, while at scale 1 it is kept.
        return scale > 0 && viewDistance / scale > 6;
    }
    if (const auto* highlight = std::get_if<AnnotationMark::Highlight>(&mark.shape)) {
        return std::abs(highlight->rect.width) > 3 && std::abs(highlight->rect.height) > 2;
    }
    if (const auto* rectangle = std::get_if<AnnotationMark::Rectangle>(&mark.shape)) {
        return std::abs(rectangle->rect.width) > 3 && std::abs(rectangle->rect.height) > 3;
    }
    return true;
}

PageRect textBoxRect(const MarkPoint& at, const QSizeF& measured) {
    const double width = std::ceil(measured.width());
    const double height = std::ceil(measured.height());
    // Page y grows upward, so the origin lies below the entry point. Text measuring 41.2 by 13.5
    // at (100, 700) rounds up to 42 by 14 and gives origin (100, 680) and size 52 by 20, with the
    // top edge back at 700.
    return {at.x, at.y - height - 6, width + 10, height + 6};
}

QSizeF measuredText(const QString& text, double size) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Page points stand for pixels: the measure must not follow the
    // screen's resolution.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    const QFontMetricsF metrics(font);
    // The width of 320 decides where lines wrap; the height of 2000 only gives the wrapped lines
    // room. The painter must use the same font and pixel size or the text will not fit its box.
    return metrics.boundingRect(QRectF(0, 0, 320, 2000), Qt::TextWordWrap, text).size();
}

QString trimmedDraft(const QString& text) { return text.trimmed(); }

QPointF entryOffset(const MarkPoint& at, double pageWidth, double pageHeight, double scale,
                    double boxWidth) {
    // With a page 600 points wide at scale 1 and a box of 240, the left edge stops at 360, so an
    // entry at x 500 opens at 360 and one at 100 stays there. On a page narrower than the box the
    // inner maximum gives 0.
    return {std::min(std::max(0.0, pageWidth * scale - boxWidth), at.x * scale),
            (pageHeight - at.y) * scale + 4};
}

ArrowLines arrowLines(const AnnotationMark::Arrow& arrow, double width, double pageHeight,
                      double scale) {
    const QPointF tail = toView(arrow.from, pageHeight, scale);
    const QPointF point = toView(arrow.to, pageHeight, scale);
    // The angle is taken in view space, where y grows downward. When both ends coincide it is 0,
    // and the head is drawn as for an arrow pointing right.
    const double angle = std::atan2(point.y() - tail.y(), point.x() - tail.x());
    // The head grows with the line width: width 2 gives 12 page points, which is 24 view points at
    // scale 2.
    const double length = (3 * width + 6) * scale;
    // This is 150 degrees from the arrow's direction, so each head line runs back from the point
    // at 30 degrees to the shaft. A head line of 12 ends about 10.4 behind the point and 6 to the
    // side.
    const double spread = 5 * std::numbers::pi / 6;
    const auto head = [&](double turn) {
        return QPointF(point.x() + length * std::cos(angle + turn),
                       point.y() + length * std::sin(angle + turn));
    };
    return {tail, point, head(spread), head(-spread)};
}

} // namespace rz::Annotate
