#pragma once

namespace rz {

// A rectangle in page points, its origin at the lower-left corner of the
// page and y growing up the page, as PDF places things.
struct PageRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const { return width < 0 ? x + width : x; }
    double minY() const { return height < 0 ? y + height : y; }
    double maxX() const { return width < 0 ? x : x + width; }
    double maxY() const { return height < 0 ? y : y + height; }

    bool operator==(const PageRect&) const = default;
};

} // namespace rz
