import QtQuick
import Rizozazez

// The dimmed window behind a modal: it takes every click, hover and wheel
// turn, so the window behind waits while the modal shows.
Rectangle {
    anchors.fill: parent
    color: Theme.palette.sheetScrim

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: wheel => wheel.accepted = true
    }
}
