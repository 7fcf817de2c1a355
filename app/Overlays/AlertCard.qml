import QtQuick
import Kit
import Rizozazez

// An alert or a confirmation of the main window: a title, a message (shown
// as plain text: it may come from outside) and its buttons in order, the
// cancel button last. Pressing a button tells `pressed` its index.
Rectangle {
    id: card

    property string title
    property string message
    // [{text, cancel}] in order.
    property var buttons: []

    signal pressed(int index)

    width: 420
    implicitHeight: content.implicitHeight + 2 * 24
    radius: Theme.metrics.cardRadius
    color: Theme.palette.solidGround
    border.color: Theme.palette.edge
    border.width: 1

    Column {
        id: content

        x: 24
        y: 24
        width: card.width - 48
        spacing: 12

        Text {
            objectName: "alertTitle"
            width: parent.width
            text: card.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.fonts.sans(15, Font.DemiBold)
            color: Theme.palette.text
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "alertMessage"
            width: parent.width
            visible: text.length > 0
            text: card.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.fonts.sans(13, Font.Normal)
            color: Theme.palette.textSecondary
        }
        Flow {
            width: parent.width
            spacing: 8
            // The first button sits at the trailing edge.
            layoutDirection: Qt.RightToLeft

            Repeater {
                model: card.buttons

                PaperButton {
                    required property var modelData
                    required property int index

                    objectName: "alertButton" + index
                    kind: modelData.cancel ? "secondary" : (index === 0 ? "primary" : "secondary")
                    buttonHeight: 28
                    text: modelData.text
                    onClicked: card.pressed(index)
                }
            }
        }
    }
}
