import QtQuick
import QtQuick.Shapes

// One bar of the month chart: its two top corners rounded by `radius` (0:
// square), its foot square on the baseline.
Shape {
    id: bar

    property color fill
    property real radius: 0

    readonly property real r: Math.max(0, Math.min(radius, width / 2, height))

    visible: height > 0
    Accessible.ignored: true

    ShapePath {
        fillColor: bar.fill
        strokeWidth: -1
        startX: 0
        startY: bar.height
        PathLine { x: 0; y: bar.r }
        PathArc { x: bar.r; y: 0; radiusX: bar.r; radiusY: bar.r }
        PathLine { x: bar.width - bar.r; y: 0 }
        PathArc { x: bar.width; y: bar.r; radiusX: bar.r; radiusY: bar.r }
        PathLine { x: bar.width; y: bar.height }
        PathLine { x: 0; y: bar.height }
    }
}
