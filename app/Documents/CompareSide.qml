import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Detail
import Kit
import Detail

// One side of the compare sheet: its title, the live preview of the
// document's original (scrolling with the other side through `sync`) and the
// lines saying where and when the document came in.
ColumnLayout {
    id: side

    property string title
    property string documentID
    property var origins: []
    property ScrollSync sync: null

    spacing: 8

    SectionLabel {
        Layout.fillWidth: true
        label: side.title
    }

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 140
        Layout.preferredHeight: 220

        // The card's shadow, a point below it.
        Rectangle {
            anchors.fill: parent
            anchors.topMargin: 1
            anchors.bottomMargin: -1
            radius: 4
            color: Theme.palette.shadow
            opacity: 0.33
        }
        Rectangle {
            id: card

            anchors.fill: parent
            radius: 4
            color: Theme.palette.card
            clip: true

            OriginalPreview {
                objectName: "preview"
                anchors.fill: parent
                documentID: side.documentID
                sync: side.sync
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 4
            color: "transparent"
            border.width: 1
            border.color: Theme.palette.rule
        }
    }

    Column {
        Layout.fillWidth: true
        spacing: 2

        Repeater {
            model: side.origins

            Text {
                required property string modelData

                width: parent.width
                text: modelData
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideMiddle
                font: Theme.fonts.sans(12)
                color: Theme.palette.textSecondary
            }
        }
    }
}
