import QtQuick
import Rizozazez

// The ring around a control that has keyboard focus.
Rectangle {
    property real cornerRadius: 0

    anchors.fill: parent
    anchors.margins: -3
    radius: cornerRadius + 3
    color: "transparent"
    border.width: 2
    border.color: Theme.palette.controlTint
    opacity: 0.6
    Accessible.ignored: true
}
