import QtQuick
import Rizozazez

// A row's months as small bars on a baseline; `heights` are each month's bar
// height in points (0: no bar), `barWidth` their width.
Item {
    id: bars

    property var heights: []
    property real barWidth: 1
    property color colour
    property real baselineOpacity: 1

    Accessible.ignored: true

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 0.75
        color: Theme.palette.rule
        opacity: bars.baselineOpacity
    }
    Repeater {
        model: bars.heights
        delegate: Rectangle {
            required property var modelData
            required property int index
            visible: modelData > 0
            // From the leading edge, which is the right one when mirrored.
            readonly property real lead: index * bars.width / Math.max(bars.heights.length, 1)
            x: bars.LayoutMirroring.enabled ? bars.width - lead - width : lead
            anchors.bottom: parent.bottom
            width: bars.barWidth
            height: modelData
            color: bars.colour
        }
    }
}
