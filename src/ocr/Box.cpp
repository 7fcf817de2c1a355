/*
 * Turns rectangles with sizes of either sign into boxes measured from their lower-left corner,
 * joins boxes, and gives a box its stored text and its hash.
 */
#include "ocr/Box.h"

#include "core/NumberText.h"
#include "ocr/HashCombine.h"

#include <algorithm>
#include <cmath>
#include <system_error>

namespace rz {

namespace {

void appendFixedOneDecimal(std::string& out, double value) {
    out += fixedDecimalText(value, 1);
}

} // namespace

Box Box::from(const Rect& rect) {
    // A negative width means the origin is the right edge: x 10 with width -4 gives left 6 and
    // width 4, so the right edge stays at 10.
    const double left = rect.width < 0 ? rect.x + rect.width : rect.x;
    const double bottom = rect.height < 0 ? rect.y + rect.height : rect.y;
    return Box{left, bottom, std::fabs(rect.width), std::fabs(rect.height)};
}

Box Box::union_(const Box& other) const {
    const double left = std::min(x, other.x);
    const double bottom = std::min(y, other.y);
    // Sizes are measured from the new corner to the farther edge: x 0, w 10 joined with x 5, w 10
    // gives w 15.
    return Box{left, bottom, std::max(maxX(), other.maxX()) - left,
               std::max(maxY(), other.maxY()) - bottom};
}

std::string Box::json() const {
    std::string out = "[";
    appendFixedOneDecimal(out, x);
    out += ',';
    appendFixedOneDecimal(out, y);
    out += ',';
    appendFixedOneDecimal(out, w);
    out += ',';
    appendFixedOneDecimal(out, h);
    out += ']';
    return out;
}

} // namespace rz

std::size_t std::hash<rz::Box>::operator()(const rz::Box& box) const noexcept {
    std::size_t seed = 0;
    rz::hashCombine(seed, box.x);
    rz::hashCombine(seed, box.y);
    rz::hashCombine(seed, box.w);
    rz::hashCombine(seed, box.h);
    return seed;
}
