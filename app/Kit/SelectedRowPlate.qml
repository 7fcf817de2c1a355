import QtQuick
import Rizozazez

// The plate behind a selected row in the glass skin: a faint primary fill
// with a stronger primary edge inside its outline.
Rectangle {
    property real plateRadius: 12

    radius: plateRadius
    color: Qt.rgba(Theme.palette.primary.r, Theme.palette.primary.g, Theme.palette.primary.b,
                   Theme.palette.primary.a * 0.13)
    border.width: 1
    border.color: Qt.rgba(Theme.palette.primary.r, Theme.palette.primary.g,
                          Theme.palette.primary.b, Theme.palette.primary.a * 0.55)
}
