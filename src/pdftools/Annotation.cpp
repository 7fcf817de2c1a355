#include "pdftools/AnnotationMark.h"
#include "pdftools/PDFTools.h"
#include "pdftools/ShownWords.h"
#include "sign/PAdES.h"
#include "sign/PAdESAppearance.h"
#include "sign/PdfPages.h"

#include <algorithm>
#include <cmath>

namespace rz {
namespace {

constexpr auto markColours = rawTextCases<MarkColour>({
    {MarkColour::black, "black"},
    {MarkColour::red, "red"},
    {MarkColour::orange, "orange"},
    {MarkColour::yellow, "yellow"},
    {MarkColour::green, "green"},
    {MarkColour::blue, "blue"},
    {MarkColour::purple, "purple"},
    {MarkColour::grey, "grey"},
});

// The note icon's side, in points.
constexpr double noteSide = 24;

// From the page's display space (crop box at the origin, rotation applied)
// back into its PDF space.
MarkPoint intoPage(const PDFPageFrame& frame, MarkPoint shown) {
    const double left = frame.cropX;
    const double bottom = frame.cropY;
    const double right = frame.cropX + frame.cropWidth;
    const double top = frame.cropY + frame.cropHeight;
    switch (frame.rotation) {
    case 90:
        return {right - shown.y, bottom + shown.x};
    case 180:
        return {right - shown.x, top - shown.y};
    case 270:
        return {left + shown.y, top - shown.x};
    default:
        return {left + shown.x, bottom + shown.y};
    }
}

// The box of the rectangle's four corners mapped into the page.
PageRect intoPage(const PDFPageFrame& frame, const PageRect& shown) {
    double minX = INFINITY;
    double minY = INFINITY;
    double maxX = -INFINITY;
    double maxY = -INFINITY;
    for (const double x : {shown.minX(), shown.maxX()}) {
        for (const double y : {shown.minY(), shown.maxY()}) {
            const MarkPoint corner = intoPage(frame, MarkPoint{x, y});
            minX = std::min(minX, corner.x);
            minY = std::min(minY, corner.y);
            maxX = std::max(maxX, corner.x);
            maxY = std::max(maxY, corner.y);
        }
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

PageRect unionOf(const PageRect& a, const PageRect& b) {
    const double minX = std::min(a.minX(), b.minX());
    const double minY = std::min(a.minY(), b.minY());
    return {minX, minY, std::max(a.maxX(), b.maxX()) - minX, std::max(a.maxY(), b.maxY()) - minY};
}

PageRect grown(const PageRect& rect, double by) {
    return {rect.minX() - by, rect.minY() - by, std::abs(rect.width) + 2 * by,
            std::abs(rect.height) + 2 * by};
}

PageRect boxOf(const std::vector<MarkPoint>& points) {
    PageRect box{points.front().x, points.front().y, 0, 0};
    for (const MarkPoint& point : points) {
        box = unionOf(box, {point.x, point.y, 0, 0});
    }
    return box;
}

PDFAnnotation annotationIn(PDFAnnotation::Subtype subtype, const PageRect& bounds,
                           MarkColour colour) {
    PDFAnnotation annotation;
    annotation.subtype = subtype;
    annotation.x = bounds.minX();
    annotation.y = bounds.minY();
    annotation.width = std::abs(bounds.width);
    annotation.height = std::abs(bounds.height);
    annotation.colour = rgb(colour);
    return annotation;
}

// The parts of the text lines whose words stand inside the rectangle, one
// rectangle a line, in display space.
std::vector<PageRect> selectedLines(const std::vector<ShownLine>& lines, const PageRect& rect) {
    std::vector<PageRect> selected;
    for (const ShownLine& line : lines) {
        std::optional<PageRect> bounds;
        for (const ShownWord& word : line) {
            const double middleX = word.box.minX() + std::abs(word.box.width) / 2;
            const double middleY = word.box.minY() + std::abs(word.box.height) / 2;
            if (middleX >= rect.minX() && middleX <= rect.maxX() && middleY >= rect.minY() &&
                middleY <= rect.maxY()) {
                bounds = bounds ? unionOf(*bounds, word.box) : word.box;
            }
        }
        if (bounds && bounds->width != 0 && bounds->height != 0) {
            selected.push_back(*bounds);
        }
    }
    return selected;
}

std::vector<std::string> textLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (true) {
        const std::size_t end = text.find('\n', from);
        lines.push_back(PAdES::Appearance::literal(text.substr(
            from, end == std::string_view::npos ? std::string_view::npos : end - from)));
        if (end == std::string_view::npos) {
            return lines;
        }
        from = end + 1;
    }
}

} // namespace

RZ_RAW_TEXT_CASES(MarkColour, markColours);

std::array<double, 3> rgb(MarkColour colour) {
    switch (colour) {
    case MarkColour::black:
        return {0.10, 0.10, 0.10};
    case MarkColour::red:
        return {0.84, 0.15, 0.13};
    case MarkColour::orange:
        return {0.96, 0.52, 0.10};
    case MarkColour::yellow:
        return {1.00, 0.86, 0.10};
    case MarkColour::green:
        return {0.16, 0.62, 0.27};
    case MarkColour::blue:
        return {0.10, 0.38, 0.86};
    case MarkColour::purple:
        return {0.52, 0.25, 0.78};
    case MarkColour::grey:
        break;
    }
    return {0.52, 0.52, 0.52};
}

std::vector<PenRun> PDFTools::penRuns(const std::vector<MarkPoint>& points,
                                      const std::optional<std::vector<double>>& pressure,
                                      double width) {
    if (points.empty()) {
        return {};
    }
    const bool varies = pressure && pressure->size() == points.size() &&
                        *std::max_element(pressure->begin(), pressure->end()) -
                                *std::min_element(pressure->begin(), pressure->end()) >
                            0.05;
    if (!varies) {
        return {PenRun{points, width}};
    }
    std::vector<PenRun> runs;
    for (std::size_t at = 0; at < points.size(); ++at) {
        const double p = (*pressure)[at];
        const double pointWidth =
            p <= 0 ? width * 0.5 : width * (std::round(std::min(p, 1.0) * 4) / 4 + 0.5);
        if (!runs.empty() && runs.back().width == pointWidth) {
            runs.back().points.push_back(points[at]);
            continue;
        }
        PenRun run{{}, pointWidth};
        if (!runs.empty()) {
            // Consecutive runs share a point, so the stroke has no gap.
            run.points.push_back(runs.back().points.back());
        }
        run.points.push_back(points[at]);
        runs.push_back(std::move(run));
    }
    return runs;
}

std::vector<PDFAnnotation> PDFTools::annotations(const Mark& mark, const MarkedPage& page) {
    using Subtype = PDFAnnotation::Subtype;
    const PDFPageFrame& frame = page.frame;
    return std::visit(
        [&](const auto& shape) -> std::vector<PDFAnnotation> {
            using Shape = std::decay_t<decltype(shape)>;
            if constexpr (std::is_same_v<Shape, Mark::Highlight>) {
                std::vector<PageRect> lines;
                for (const PageRect& line : selectedLines(page.lines, shape.rect)) {
                    lines.push_back(intoPage(frame, line));
                }
                if (lines.empty()) {
                    lines.push_back(intoPage(frame, shape.rect));
                }
                PageRect bounds = lines.front();
                for (const PageRect& line : lines) {
                    bounds = unionOf(bounds, line);
                }
                PDFAnnotation highlight = annotationIn(Subtype::highlight, bounds, mark.colour);
                highlight.alpha = highlightAlpha;
                for (const PageRect& line : lines) {
                    const double minX = line.minX() - bounds.minX();
                    const double maxX = line.maxX() - bounds.minX();
                    const double minY = line.minY() - bounds.minY();
                    const double maxY = line.maxY() - bounds.minY();
                    highlight.quadPoints.insert(
                        highlight.quadPoints.end(),
                        {{minX, maxY}, {maxX, maxY}, {minX, minY}, {maxX, minY}});
                }
                return {highlight};
            } else if constexpr (std::is_same_v<Shape, Mark::Text>) {
                PDFAnnotation text =
                    annotationIn(Subtype::freeText, intoPage(frame, shape.rect), mark.colour);
                text.contents = PAdES::pdfText(shape.text);
                text.lines = textLines(shape.text);
                text.fontSize = std::clamp(shape.size, smallestTextSize, largestTextSize);
                text.border = 0;
                return {text};
            } else if constexpr (std::is_same_v<Shape, Mark::Arrow>) {
                const MarkPoint from = intoPage(frame, shape.from);
                const MarkPoint to = intoPage(frame, shape.to);
                const PageRect bounds = grown(boxOf({from, to}), 4 * mark.width + 4);
                PDFAnnotation arrow = annotationIn(Subtype::line, bounds, mark.colour);
                arrow.start = {from.x - bounds.minX(), from.y - bounds.minY()};
                arrow.end = {to.x - bounds.minX(), to.y - bounds.minY()};
                arrow.border = mark.width;
                return {arrow};
            } else if constexpr (std::is_same_v<Shape, Mark::Rectangle>) {
                PDFAnnotation square =
                    annotationIn(Subtype::square, intoPage(frame, shape.rect), mark.colour);
                square.border = mark.width;
                return {square};
            } else if constexpr (std::is_same_v<Shape, Mark::Note>) {
                const MarkPoint at = intoPage(frame, shape.at);
                PDFAnnotation note = annotationIn(
                    Subtype::text, {at.x, at.y - noteSide, noteSide, noteSide}, mark.colour);
                note.contents = PAdES::pdfText(shape.text);
                return {note};
            } else {
                std::vector<MarkPoint> mapped;
                for (const MarkPoint& point : shape.points) {
                    mapped.push_back(intoPage(frame, point));
                }
                std::vector<PDFAnnotation> inks;
                for (PenRun& run : penRuns(mapped, shape.pressure, mark.width)) {
                    if (run.points.empty()) {
                        continue;
                    }
                    if (run.points.size() == 1) {
                        // A dot: a line too short to see as one.
                        run.points.push_back({run.points.front().x + 0.01, run.points.front().y});
                    }
                    const PageRect bounds = grown(boxOf(run.points), 1 + run.width);
                    PDFAnnotation ink = annotationIn(Subtype::ink, bounds, mark.colour);
                    for (const MarkPoint& point : run.points) {
                        ink.path.emplace_back(point.x - bounds.minX(), point.y - bounds.minY());
                    }
                    ink.border = run.width;
                    inks.push_back(std::move(ink));
                }
                return inks;
            }
        },
        mark.shape);
}

DerivedFileRecord PDFTools::annotate(std::string_view documentID, const std::vector<Mark>& marks,
                                     bool flatten, Instant now) {
    if (marks.empty()) {
        throw Failure::nothingToAnnotate();
    }
    const Source source = sourcePDF(documentID);
    const std::optional<std::vector<PDFPageFrame>> frames = PDFAnnotations::frames(source.bytes);
    if (!frames) {
        throw Failure::unreadable();
    }
    const bool highlights = std::any_of(marks.begin(), marks.end(), [](const Mark& mark) {
        return std::holds_alternative<Mark::Highlight>(mark.shape);
    });
    // A highlight is placed over the words the page shows.
    if (highlights && !PdfPages::available()) {
        throw Failure::pagesUnavailable();
    }
    const std::vector<std::vector<ShownLine>> text =
        highlights ? ShownWords::read(source.bytes).value_or(std::vector<std::vector<ShownLine>>{})
                   : std::vector<std::vector<ShownLine>>{};
    std::vector<std::pair<std::int64_t, PDFAnnotation>> annotated;
    for (const Mark& mark : marks) {
        if (mark.page < 0 || mark.page >= static_cast<std::int64_t>(frames->size())) {
            continue;
        }
        const auto index = static_cast<std::size_t>(mark.page);
        const MarkedPage page{(*frames)[index],
                              index < text.size() ? text[index] : std::vector<ShownLine>{}};
        for (PDFAnnotation& annotation : annotations(mark, page)) {
            annotated.emplace_back(mark.page, std::move(annotation));
        }
    }
    const Bytes written = PDFAnnotations::write(source.bytes, annotated, flatten);
    if (written.empty()) {
        throw Failure::unreadable();
    }
    const std::string params = "{\"marks\":" + std::to_string(marks.size()) +
                               ",\"flatten\":" + (flatten ? "true" : "false") + "}";
    return save(written, documentID, "annotate", params, now);
}

} // namespace rz
