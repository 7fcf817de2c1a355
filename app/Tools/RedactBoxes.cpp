/*
 * Carries boxes between the page view and the page: a drag's two ends become an upright rectangle,
 * which is checked for size and stored in page points, and a stored box goes back through the page
 * geometry to be shown.
 */
#include "Tools/RedactBoxes.h"

#include "Detail/PageGeometry.h"
#include "Sign/SignScreenTexts.h"
#include "core/Localized.h"

#include <algorithm>
#include <cmath>

namespace rz::RedactBoxes {

QRectF dragged(const QPointF& start, const QPointF& current) {
    return {std::min(start.x(), current.x()), std::min(start.y(), current.y()),
            std::abs(current.x() - start.x()), std::abs(current.y() - start.y())};
}

std::optional<Region> region(const QRectF& drawn, std::int64_t page, double scale,
                             double pageWidth, double pageHeight) {
    const QRectF view = drawn.normalized();
    // Written as negated comparisons so that a NaN scale or size is refused as well.
    if (!(scale > 0) || !(view.width() > smallest) || !(view.height() > smallest)) {
        return std::nullopt;
    }
    // The view's lower edge becomes the box's minY because y turns upward; at scale 2, a 40 by 20
    // rectangle is stored as 20 by 10.
    const QPointF corner = viewToPage(PageFrame{pageWidth, pageHeight, 0, scale}, view.bottomLeft());
    return Region{page, PageRect{corner.x(), corner.y(), view.width() / scale,
                                 view.height() / scale}};
}

QRectF onView(const Region& box, double pageWidth, double pageHeight, double scale) {
    return SignBox::onView(QRectF(box.rect.minX(), box.rect.minY(), std::abs(box.rect.width),
                                  std::abs(box.rect.height)),
                           pageWidth, pageHeight, scale);
}

QString countLine(std::size_t boxes) {
    return QString::fromStdString(L("%lld boxes", {static_cast<std::int64_t>(boxes)}));
}

} // namespace rz::RedactBoxes
