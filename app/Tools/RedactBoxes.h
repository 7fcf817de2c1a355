#pragma once

#include "pdftools/Redaction.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <cstddef>
#include <optional>

namespace rz {

// The boxes of the redact sheet. A box is kept in page points with the
// origin at the page's lower-left corner and y upward; the page is shown
// upright at `scale` view points per page point from the view's top-left
// corner, through the same page geometry as the signing screen's box.
namespace RedactBoxes {

// The rectangle a drag from `start` to `current` covers on the view,
// whichever way it went; not clipped to the page.
QRectF dragged(const QPointF& start, const QPointF& current);
// The box a drag drew on `page`, in page points; none when the rectangle is
// 3 view points or less in either direction, or the scale is not positive.
std::optional<Region> region(const QRectF& drawn, std::int64_t page, double scale,
                             double pageWidth, double pageHeight);
// A box on the view of a page drawn at `scale`, y downward from the top.
QRectF onView(const Region& box, double pageWidth, double pageHeight, double scale);
// "3 boxes", counting every page's.
QString countLine(std::size_t boxes);

// A drag must cover more than this, in view points, both ways.
constexpr double smallest = 3;

} // namespace RedactBoxes
} // namespace rz
