import QtQuick
import QtQuick.Controls
import Rizozazez
import Kit

// Presents the new-business sheet over the whole window while `wanted`;
// however the sheet closes, `closed()` tells the switcher to stop adding.
Popup {
    id: popup

    objectName: "newBusinessPopup"

    property bool wanted: false

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: 0
    onWantedChanged: wanted ? open() : close()
    Component.onCompleted: if (wanted) open()

    Overlay.modal: Rectangle {
        color: Theme.palette.sheetScrim
    }
    background: null
    contentItem: Loader {
        // A new sheet each time, so nothing typed outlives its closing.
        active: popup.wanted
        focus: true
        sourceComponent: NewBusinessSheet {
            focus: true
            onDismissed: popup.close()
        }
    }
}
