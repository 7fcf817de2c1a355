import QtQuick
import Rizozazez

// The view of a store whose key this computer lacks: not built yet, it names
// itself and the store's folder.
SectionFrame {
    objectName: "unlockView"

    property string folder

    title: Texts.l("Unlock the store")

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
