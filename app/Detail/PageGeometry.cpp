/*
 * Maps boxes and points between an upright page, measured in points from its lower-left corner,
 * and the turned, scaled screen. Both directions pass through an upright point counted from the
 * top-left corner: on the way out the y is flipped, the quarter turn applied and the scale comes
 * last, and the way back undoes these in reverse. The two switches must stay inverses of each
 * other.
 */
#include "Detail/PageGeometry.h"

#include <cmath>

namespace rz {

// Halves round away from zero, so 45 gives 90. Adding 4 after the first remainder lifts negative
// turns: -90 is -1 turn, then 3, so 270.
int quarterTurns(int rotation) {
    const int turns = static_cast<int>(std::lround(rotation / 90.0));
    return ((turns % 4) + 4) % 4 * 90;
}

QSizeF pageViewSize(const PageFrame& frame) {
    const bool across = quarterTurns(frame.rotation) % 180 != 0;
    const double width = across ? frame.height : frame.width;
    const double height = across ? frame.width : frame.height;
    return {width * frame.scale, height * frame.scale};
}

namespace {

// A page point (lower-left origin) as a screen point.
QPointF pageGeometryToView(const PageFrame& frame, double x, double y) {
    // Upright, from the top-left corner.
    const double u = x;
    const double v = frame.height - y;
    double a = u;
    double b = v;
    switch (quarterTurns(frame.rotation)) {
    case 90:
        a = frame.height - v;
        b = u;
        break;
    case 180:
        a = frame.width - u;
        b = frame.height - v;
        break;
    case 270:
        a = v;
        b = frame.width - u;
        break;
    default:
        break;
    }
    return {a * frame.scale, b * frame.scale};
}

} // namespace

QRectF pageToView(const PageFrame& frame, const QRectF& pageBox) {
    const QRectF box = pageBox.normalized();
    const QPointF first = pageGeometryToView(frame, box.left(), box.top());
    const QPointF second =
        pageGeometryToView(frame, box.left() + box.width(), box.top() + box.height());
    // The flip or a turn can put the second corner above or left of the first. On an upright page
    // 800 high at scale 1, a box at (100, 700) of 50 by 20 gives (100, 100) and (150, 80),
    // normalized to (100, 80) with the same size.
    return QRectF(first, second).normalized();
}

QPointF viewToPage(const PageFrame& frame, const QPointF& viewPoint) {
    // Written as a negation so that NaN is caught along with zero and negative scales.
    if (!(frame.scale > 0)) {
        return {};
    }
    const double a = viewPoint.x() / frame.scale;
    const double b = viewPoint.y() / frame.scale;
    double u = a;
    double v = b;
    switch (quarterTurns(frame.rotation)) {
    case 90:
        u = b;
        v = frame.height - a;
        break;
    case 180:
        u = frame.width - a;
        v = frame.height - b;
        break;
    case 270:
        u = frame.width - b;
        v = a;
        break;
    default:
        break;
    }
    return {u, frame.height - v};
}

PageMapping::PageMapping(QObject* parent) : QObject(parent) {}

PageFrame PageMapping::frame() const {
    return {pageWidth_, pageHeight_, rotation_, scale_};
}

QRectF PageMapping::viewRect(qreal x, qreal y, qreal width, qreal height, qreal grow) const {
    return pageToView(frame(), QRectF(x - grow, y - grow, width + 2 * grow, height + 2 * grow));
}

QPointF PageMapping::pagePoint(qreal x, qreal y) const {
    return viewToPage(frame(), {x, y});
}

} // namespace rz
