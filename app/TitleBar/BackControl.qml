import QtQuick
import Rizozazez
import Kit

// A quiet back button of the paper skin: a chevron and a text.
PlainTextButton {
    id: back

    property string title

    inset: 6
    Accessible.name: title

    Row {
        spacing: 6
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            objectName: "backChevron"
            name: "chevron-left"
            // Back points the way the text reads.
            mirror: Language.rightToLeft
            size: 11
            color: Theme.palette.textSecondary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: back.title
            textFormat: Text.PlainText
            font: Theme.fonts.sans(13)
            color: Theme.palette.textSecondary
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }
}
