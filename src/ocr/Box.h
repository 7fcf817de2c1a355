#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace rz {

// A rectangle as graphics code hands it over: an origin and a size that may be
// negative (the rectangle then extends left of or below its origin).
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const Rect&) const = default;
};

// A box on a page in points, origin at the page's lower-left corner, y growing
// upward: (x, y) is the lower-left corner, so the top edge is maxY() and a
// higher place on the page has a larger y.
struct Box {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;

    // The box covering a rectangle, its negative sizes normalised first.
    static Box from(const Rect& rect);

    double minX() const { return x; }
    double minY() const { return y; }
    double maxX() const { return x + w; }
    double maxY() const { return y + h; }
    double midX() const { return x + w * 0.5; }
    double midY() const { return y + h * 0.5; }
    Rect rect() const { return Rect{x, y, w, h}; }

    // The smallest box covering both; a box of zero size still widens it by
    // its corner. (Named with a trailing underscore: `union` is a keyword.)
    Box union_(const Box& other) const;

    // The compact text stored in bbox columns: "[x,y,w,h]", each number as
    // C's "%.1f" writes it in the "C" locale, whatever the process locale
    // ("-0.0" for a negative value that rounds to zero).
    std::string json() const;

    bool operator==(const Box&) const = default;
};

} // namespace rz

template <>
struct std::hash<rz::Box> {
    std::size_t operator()(const rz::Box& box) const noexcept;
};
