import QtQuick
import Rizozazez
import Kit

// What stands where an original would show when there is none: a document
// symbol over "No original" (or the text given, for a file without pages),
// in the middle of the place.
Item {
    id: place

    property string text: Texts.l("No original")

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
            width: Math.min(implicitWidth, parent.width - 24)
            text: place.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font: Theme.fonts.sans(17, Font.DemiBold)
            color: Theme.palette.textSecondary
        }
    }
}
