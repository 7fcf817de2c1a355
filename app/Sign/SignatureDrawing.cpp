/*
 * Collects pointer drags into strokes, renders them as a transparent picture and encodes it as
 * PNG. The caller owns the strokes and passes them to each function; rendered takes its size from
 * bounds and its ink from cropped and path, and its image can go on to pngBytes. Two further
 * helpers wrap an already decoded picture for display and choose the label for a new one.
 */
#include "Sign/SignatureDrawing.h"

#include "core/Localized.h"

#include <QBuffer>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace rz::signature_drawing {

void dragChanged(Strokes& strokes, QPointF start, QPointF location) {
    // A drag is recognised by its start being exactly the first point of the last stroke. This
    // relies on the first event of a drag being unmoved, since that is what stores the start as
    // the stroke's front.
    const bool unmoved = location == start;
    if (!unmoved && !strokes.empty() && !strokes.back().empty() &&
        strokes.back().front() == start) {
        strokes.back().push_back(location);
        return;
    }
    strokes.push_back({location});
}

QRectF bounds(const Strokes& strokes) {
    bool any = false;
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;
    for (const Stroke& stroke : strokes) {
        for (const QPointF& point : stroke) {
            // The first point seeds all four extremes; starting from 0 would pull the pad's origin
            // into the rectangle.
            if (!any) {
                minX = maxX = point.x();
                minY = maxY = point.y();
                any = true;
                continue;
            }
            minX = std::min(minX, point.x());
            minY = std::min(minY, point.y());
            maxX = std::max(maxX, point.x());
            maxY = std::max(maxY, point.y());
        }
    }
    if (!any) {
        return QRectF(0, 0, 0, 0);
    }
    return QRectF(minX, minY, std::max(maxX - minX, 1.0), std::max(maxY - minY, 1.0));
}

Strokes cropped(const Strokes& strokes) {
    const QRectF box = bounds(strokes);
    const QPointF shift(margin - box.x(), margin - box.y());
    Strokes moved = strokes;
    for (Stroke& stroke : moved) {
        for (QPointF& point : stroke) {
            point += shift;
        }
    }
    return moved;
}

QPainterPath path(const Strokes& strokes) {
    QPainterPath drawn;
    for (const Stroke& stroke : strokes) {
        if (stroke.empty()) {
            continue;
        }
        drawn.moveTo(stroke.front());
        if (stroke.size() == 1) {
            // A line to the same point would have no length, so a dot is a half-point segment that
            // the round pen caps fill out.
            drawn.lineTo(stroke.front() + QPointF(0.5, 0.5));
            continue;
        }
        // Each point serves as the control point of a curve that ends halfway to the next, so
        // neighbouring curves meet without a corner. For (0,0), (10,0), (10,10) the path runs
        // straight to (5,0), bends around (10,0) to (10,5), and the closing line reaches (10,10).
        for (std::size_t at = 0; at + 1 < stroke.size(); ++at) {
            drawn.quadTo(stroke[at], (stroke[at] + stroke[at + 1]) / 2);
        }
        drawn.lineTo(stroke.back());
    }
    return drawn;
}

QImage rendered(const Strokes& strokes) {
    const QRectF box = bounds(strokes);
    // A drawing of 100 by 50 points becomes 432 by 232 pixels; without any points the result is a
    // blank image of 32 by 32.
    const QSize size(static_cast<int>(std::lround((box.width() + 2 * margin) * renderScale)),
                     static_cast<int>(std::lround((box.height() + 2 * margin) * renderScale)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        return image;
    }
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Path and pen are both given in pad points, so the ink comes out 2.6 * 4 = 10.4 pixels wide.
    painter.scale(renderScale, renderScale);
    // The saved ink is fixed, whatever the theme: it is printed on paper.
    QPen pen(QColor::fromRgbF(0.12f, 0.11f, 0.10f, 1.0f), inkWidth, Qt::SolidLine, Qt::RoundCap,
             Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path(cropped(strokes)));
    painter.end();
    return image;
}

std::optional<std::vector<std::uint8_t>> pngBytes(const QImage& image) {
    if (image.isNull()) {
        return std::nullopt;
    }
    QByteArray data;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

QImage image(const Picture& picture) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != static_cast<std::size_t>(picture.width * picture.height * 4)) {
        return {};
    }
    const QImage view(picture.rgba.data(), static_cast<int>(picture.width),
                      static_cast<int>(picture.height), static_cast<qsizetype>(picture.width * 4),
                      QImage::Format_RGBA8888);
    // The QImage above only borrows the picture's bytes; the copy owns its pixels and can outlive
    // the picture.
    return view.copy();
}

QString label(const std::optional<QString>& businessName, SignatureImageRecord::Kind kind) {
    const bool initials = kind == SignatureImageRecord::Kind::initials;
    if (!businessName) {
        return QString::fromStdString(initials ? L("Initials") : L("Signature"));
    }
    if (!initials) {
        return *businessName;
    }
    // Three characters as people read them, not three code units.
    QString first;
    int taken = 0;
    for (qsizetype at = 0; at < businessName->size() && taken < 3; ++taken) {
        // A surrogate pair is taken whole and counted once, so an emoji followed by "Cafe" yields
        // the emoji, "C" and "a": four code units.
        const qsizetype length =
            businessName->at(at).isHighSurrogate() && at + 1 < businessName->size() ? 2 : 1;
        first += businessName->mid(at, length);
        at += length;
    }
    return first;
}

} // namespace rz::signature_drawing
