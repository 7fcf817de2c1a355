import QtQuick
import Rizozazez

// The view of a store whose key this computer lacks: not built yet, it names
// the store's folder.
Item {
    objectName: "unlockView"

    property string folder


    Text {
        anchors.top: parent.verticalCenter
        anchors.topMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        text: parent.folder
        textFormat: Text.PlainText
        font: Theme.fonts.sans(11)
        color: Theme.palette.textTertiary
    }
}
