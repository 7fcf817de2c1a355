#pragma once

#include "core/RawValue.h"
#include "pdftools/PDFAnnotations.h"
#include "pdftools/ShownWords.h"
#include "sign/PageRect.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rz {

// The eight colours the annotation sheet offers.
enum class MarkColour { black, red, orange, yellow, green, blue, purple, grey };

std::string_view toRaw(MarkColour colour);
template <>
std::optional<MarkColour> fromRaw<MarkColour>(std::string_view raw);
template <>
std::span<const MarkColour> allCases<MarkColour>();
// Red, green and blue from 0 to 1.
std::array<double, 3> rgb(MarkColour colour);

struct MarkPoint {
    double x = 0;
    double y = 0;

    bool operator==(const MarkPoint&) const = default;
};

// A part of a pen stroke drawn at one line width.
struct PenRun {
    std::vector<MarkPoint> points;
    double width = 0;

    bool operator==(const PenRun&) const = default;
};

// One thing drawn on a page by the annotation sheet. Its geometry is in the
// page's display space: the crop box with its lower-left corner at (0, 0)
// and the page's rotation applied, y upwards.
struct AnnotationMark {
    struct Pen {
        std::vector<MarkPoint> points;
        // One value from 0 to 1 a point, when the pen reported them.
        std::optional<std::vector<double>> pressure{};
        bool operator==(const Pen&) const = default;
    };
    struct Highlight {
        PageRect rect;
        bool operator==(const Highlight&) const = default;
    };
    struct Text {
        PageRect rect;
        std::string text;
        // In points.
        double size = 12;
        bool operator==(const Text&) const = default;
    };
    struct Arrow {
        MarkPoint from;
        MarkPoint to;
        bool operator==(const Arrow&) const = default;
    };
    struct Rectangle {
        PageRect rect;
        bool operator==(const Rectangle&) const = default;
    };
    struct Note {
        // The note icon's top-left corner.
        MarkPoint at;
        std::string text;
        bool operator==(const Note&) const = default;
    };
    using Shape = std::variant<Pen, Highlight, Text, Arrow, Rectangle, Note>;

    // Counted from 0.
    std::int64_t page = 0;
    Shape shape;
    MarkColour colour = MarkColour::black;
    // The line width in points (a pen stroke's base width).
    double width = 1;

    bool operator==(const AnnotationMark&) const = default;
};

// A page as marks are placed on it: where it stands and its text lines in
// display space, which highlights cover.
struct MarkedPage {
    PDFPageFrame frame;
    std::vector<ShownLine> lines;
};

} // namespace rz
