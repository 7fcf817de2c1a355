#pragma once

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace rz {

// Where things on a page land on the screen. Boxes on a page are in points
// with the origin at the page's lower-left corner and y growing upward (as
// the reader and the find hits give them); the screen counts pixels from
// the top-left corner with y growing downward. The page is shown turned
// clockwise by `rotation` degrees (a quarter turn at a time) and drawn at
// `scale` pixels per point. The boxes of fields and the marks of find hits
// both go through here, so they always sit on the same words.
struct PageFrame {
    // The page's size in points, upright.
    double width = 0;
    double height = 0;
    // 0, 90, 180 or 270; any other value is taken to the nearest quarter
    // turn, negative ones counted backwards.
    int rotation = 0;
    double scale = 1;
};

// The page's size on the screen, in pixels.
QSizeF pageViewSize(const PageFrame& frame);
// A box on the page (lower-left corner x, y; width, height) on the screen.
QRectF pageToView(const PageFrame& frame, const QRectF& pageBox);
// A point on the screen back on the page (lower-left origin, points).
QPointF viewToPage(const PageFrame& frame, const QPointF& viewPoint);
// The rotation as 0, 90, 180 or 270.
int quarterTurns(int rotation);

// One page's frame for QML: `PageMapping { pageWidth; pageHeight;
// rotation; scale }`, with `viewRect(x, y, width, height, grow)` giving a
// page box on the screen, grown by `grow` points on every side first.
class PageMapping : public QObject {
    Q_OBJECT
    Q_PROPERTY(qreal pageWidth MEMBER pageWidth_ NOTIFY changed)
    Q_PROPERTY(qreal pageHeight MEMBER pageHeight_ NOTIFY changed)
    Q_PROPERTY(int rotation MEMBER rotation_ NOTIFY changed)
    Q_PROPERTY(qreal scale MEMBER scale_ NOTIFY changed)
    Q_PROPERTY(qreal viewWidth READ viewWidth NOTIFY changed)
    Q_PROPERTY(qreal viewHeight READ viewHeight NOTIFY changed)

public:
    explicit PageMapping(QObject* parent = nullptr);

    qreal viewWidth() const { return pageViewSize(frame()).width(); }
    qreal viewHeight() const { return pageViewSize(frame()).height(); }
    Q_INVOKABLE QRectF viewRect(qreal x, qreal y, qreal width, qreal height, qreal grow = 0) const;
    Q_INVOKABLE QPointF pagePoint(qreal x, qreal y) const;

Q_SIGNALS:
    void changed();

private:
    PageFrame frame() const;

    qreal pageWidth_ = 0;
    qreal pageHeight_ = 0;
    int rotation_ = 0;
    qreal scale_ = 1;
};

} // namespace rz
