#pragma once

// Included by sources kept to C++17 (they include qpdf's headers): nothing
// here may need C++20.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rz {

// One annotation as it is written into a page, in the page's own PDF space.
// Points of lines, ink paths and quadrilaterals are relative to the bounds'
// lower-left corner.
struct PDFAnnotation {
    enum class Subtype { highlight, freeText, line, square, text, ink };
    using Point = std::pair<double, double>;

    Subtype subtype = Subtype::square;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    // Red, green and blue from 0 to 1; the highlight's opacity.
    std::array<double, 3> colour{};
    double alpha = 1;
    // The border's line width, when the annotation has a border.
    std::optional<double> border;
    // Highlight: four points a line of text, upper left, upper right, lower
    // left, lower right.
    std::vector<Point> quadPoints;
    // Free text and note: the text as a PDF string, written as it stands.
    std::string contents;
    // Free text: its lines as PDF literal strings in the standard Latin
    // encoding, top to bottom, at this size.
    std::vector<std::string> lines;
    double fontSize = 0;
    // Line: its tail and head.
    Point start;
    Point end;
    // Ink: the stroke's points.
    std::vector<Point> path;
};

// Where a page stands: its crop box in the page's PDF space and its turn
// (/Rotate: 0, 90, 180 or 270).
struct PDFPageFrame {
    double cropX = 0;
    double cropY = 0;
    double cropWidth = 0;
    double cropHeight = 0;
    std::int64_t rotation = 0;
};

namespace PDFAnnotations {

// The frame of every page; nothing when the bytes do not open as a PDF.
std::optional<std::vector<PDFPageFrame>> frames(const std::vector<std::uint8_t>& pdf);

// The PDF written anew with the annotations added to their pages (counted from
// 0; others are left out), each with a drawn appearance. With `flatten` the
// appearances become part of the pages' content and no annotation is added.
// Empty when the bytes cannot be read or written.
std::vector<std::uint8_t> write(const std::vector<std::uint8_t>& pdf,
                                const std::vector<std::pair<std::int64_t, PDFAnnotation>>& marks,
                                bool flatten);

} // namespace PDFAnnotations

} // namespace rz
