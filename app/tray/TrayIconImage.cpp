/*
 * Paints the tray picture in two passes over one transparent image. The first scales the painter
 * so that the tray and the state's mark are drawn in coordinates from 0 to 1, with lines in the
 * caller's ink. The second draws the badge once that scale is undone, because it measures its text
 * and its disc in pixels. The badge comes last so that it covers the lines beneath it.
 */
#include "tray/TrayIconImage.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>

namespace rz {

namespace {

// The open tray across the lower half, drawn in unit coordinates.
void drawTray(QPainter& painter) {
    QPainterPath tray;
    tray.moveTo(0.10, 0.58);
    tray.lineTo(0.32, 0.58);
    tray.lineTo(0.38, 0.68);
    tray.lineTo(0.62, 0.68);
    tray.lineTo(0.68, 0.58);
    tray.lineTo(0.90, 0.58);
    tray.lineTo(0.90, 0.90);
    tray.lineTo(0.10, 0.90);
    tray.closeSubpath();
    painter.drawPath(tray);
}

void drawStateMark(QPainter& painter, TrayState state) {
    switch (state) {
    case TrayState::idle:
        return;
    case TrayState::waiting:
        // Papers resting in the tray.
        painter.drawLine(QPointF(0.24, 0.30), QPointF(0.76, 0.30));
        painter.drawLine(QPointF(0.24, 0.44), QPointF(0.76, 0.44));
        return;
    case TrayState::fetching: {
        // An arrow down into the tray.
        painter.drawLine(QPointF(0.50, 0.08), QPointF(0.50, 0.50));
        QPainterPath head;
        head.moveTo(0.34, 0.36);
        head.lineTo(0.50, 0.52);
        head.lineTo(0.66, 0.36);
        painter.drawPath(head);
        return;
    }
    case TrayState::failing: {
        QPainterPath triangle;
        triangle.moveTo(0.50, 0.06);
        triangle.lineTo(0.80, 0.52);
        triangle.lineTo(0.20, 0.52);
        triangle.closeSubpath();
        painter.drawPath(triangle);
        painter.drawLine(QPointF(0.50, 0.22), QPointF(0.50, 0.38));
        // The pen's round cap turns the point into a dot as wide as the line above it.
        painter.drawPoint(QPointF(0.50, 0.46));
        return;
    }
    case TrayState::paused:
        painter.drawEllipse(QPointF(0.50, 0.30), 0.22, 0.22);
        painter.drawLine(QPointF(0.44, 0.21), QPointF(0.44, 0.39));
        painter.drawLine(QPointF(0.56, 0.21), QPointF(0.56, 0.39));
        return;
    }
}

void drawBadge(QPainter& painter, const QString& badge, int size) {
    QFont font = painter.font();
    font.setBold(true);
    // Whole-number arithmetic with a floor of 6 pixels: size 64 gives 64 * 36 / 100 = 23, while
    // size 16 would give 5 and is raised to 6.
    font.setPixelSize(std::max(6, size * 36 / 100));
    const QFontMetricsF metrics(font);
    const qreal height = size * 0.52;
    // Never narrower than high, so a short badge sits in a circle and a longer one in a pill. At
    // size 64 the height is 33.28 and the padding 10.24, so text wider than about 23 pixels starts
    // to stretch it, to the left only.
    const qreal width = std::max(height, metrics.horizontalAdvance(badge) + size * 0.16);
    const QRectF disc(size - width, 0, width, height);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(trayBadgeColor));
    painter.drawRoundedRect(disc, height / 2, height / 2);
    painter.setPen(Qt::white);
    painter.setFont(font);
    painter.drawText(disc, Qt::AlignCenter, badge);
}

} // namespace

QImage trayIconImage(TrayState state, const QString& badge, int size, QColor ink) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before anything is drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    {
        painter.save();
        painter.scale(size, size);
        // The pen's width is scaled too: 0.08 is about 5 pixels at size 64.
        QPen pen(ink, 0.08);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        drawTray(painter);
        drawStateMark(painter, state);
        painter.restore();
    }
    if (!badge.isEmpty()) {
        drawBadge(painter, badge, size);
    }
    return image;
}

} // namespace rz
