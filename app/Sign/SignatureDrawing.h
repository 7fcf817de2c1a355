#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "records/SignatureImageRecord.h"
#include "sign/Picture.h"
#endif

#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace rz::signature_drawing {

// What was drawn on the pad: strokes in order, each the points the pointer
// passed, in pad points (origin top-left, y downward).
using Stroke = std::vector<QPointF>;
using Strokes = std::vector<Stroke>;

// Points of margin kept around a saved drawing on every side.
inline constexpr double margin = 4;
// Pixels per point of a saved drawing.
inline constexpr double renderScale = 4;
inline constexpr double inkWidth = 2.6;
// The photo's ink threshold: where it starts and the slider's range.
inline constexpr double startThreshold = 0.75;
inline constexpr double lowestThreshold = 0.4;
inline constexpr double highestThreshold = 0.95;

// One change of a drag over the pad: a drag that has not moved starts a
// stroke; a drag that began where the last stroke began extends it; anything
// else starts a new stroke. Points are kept as they come, also outside the pad.
void dragChanged(Strokes& strokes, QPointF start, QPointF location);
// The smallest rectangle holding every point, at least 1 point on each side;
// the zero rectangle with no point.
QRectF bounds(const Strokes& strokes);
// The strokes moved so that the drawing's top-left extreme stands at the
// margin.
Strokes cropped(const Strokes& strokes);
// The strokes as a smooth path: quadratic curves through the midpoints, a
// one-point stroke as a dot.
QPainterPath path(const Strokes& strokes);
// The drawing cropped and rendered on transparency in its fixed dark ink at
// 4 pixels per point, with the margin around it: (bounds + 8) × 4 pixels.
QImage rendered(const Strokes& strokes);
// A picture as PNG bytes; none when it cannot be encoded.
std::optional<std::vector<std::uint8_t>> pngBytes(const QImage& image);
// A decoded picture (straight alpha) as an image to show.
QImage image(const Picture& picture);
// The label a new picture is saved under: the business's name for a
// signature, its first three characters for initials; without a business
// "Signature" or "Initials".
QString label(const std::optional<QString>& businessName, SignatureImageRecord::Kind kind);

} // namespace rz::signature_drawing
