import QtQuick
import Rizozazez

// The plate behind the current row: a rounded plate in the primary colour on
// glass, a square block of the current colour on paper. It fills its parent.
Rectangle {
    anchors.fill: parent
    radius: Theme.skin === "glass" ? 8 : 0
    color: Theme.skin === "glass" ? Theme.palette.primary : Theme.palette.current
    Accessible.ignored: true
}
