import QtQuick
import Kit
import Rizozazez

// The place of a sheet whose screen is not built yet: its name and a
// "Close" button, which empties the field that opened it.
Rectangle {
    id: frame

    property string title

    signal closed()

    width: 480
    implicitHeight: content.implicitHeight + 2 * 28
    radius: Theme.metrics.cardRadius
    color: Theme.palette.solidGround
    border.color: Theme.palette.edge
    border.width: 1

    Column {
        id: content

        x: 28
        y: 28
        width: frame.width - 56
        spacing: 24

        Text {
            objectName: "sheetTitle"
            width: parent.width
            text: frame.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.fonts.serifText(22)
            color: Theme.palette.text
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Item {
            width: parent.width
            height: close.height

            PaperButton {
                id: close

                objectName: "closeSheet"
                anchors.right: parent.right
                kind: "primary"
                buttonHeight: 28
                text: Texts.l("Close")
                onClicked: frame.closed()
            }
        }
    }
}
