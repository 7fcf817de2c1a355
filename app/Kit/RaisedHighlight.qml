import QtQuick
import Rizozazez

// A thin light edge along the top of a control: its outline stroked inside in
// the palette's highlight, fading to nothing at the vertical centre. It never
// takes the pointer.
Canvas {
    id: highlight

    property real radius: 0
    readonly property color tint: Theme.palette.highlight

    visible: tint.a > 0
    enabled: false
    Accessible.ignored: true

    onTintChanged: requestPaint()
    onRadiusChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const context = getContext("2d")
        context.reset()
        if (width <= 1 || height <= 1) {
            return
        }
        const r = Math.max(0, Math.min(radius, width / 2, height / 2) - 0.5)
        const gradient = context.createLinearGradient(0, 0, 0, height / 2)
        gradient.addColorStop(0, tint)
        gradient.addColorStop(1, "transparent")
        context.strokeStyle = gradient
        context.lineWidth = 1
        context.beginPath()
        context.roundedRect(0.5, 0.5, width - 1, height - 1, r, r)
        context.stroke()
    }
}
