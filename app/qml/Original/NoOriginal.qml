import QtQuick
import Rizozazez
import Kit

// What stands where an original would show when there is none: a document
// symbol over "No original", in the middle of the place.
Item {
    Column {
        anchors.centerIn: parent
        width: parent.width
        spacing: 10

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "doc"
            size: 40
            color: Theme.palette.textTertiary
        }
        Text {
            objectName: "noOriginal"
            anchors.horizontalCenter: parent.horizontalCenter
            text: Texts.l("No original")
            textFormat: Text.PlainText
            font: Theme.fonts.sans(17, Font.DemiBold)
            color: Theme.palette.textSecondary
        }
    }
}
