import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Kit

// One warning across the top of the main window: its sentence, the actions
// placed inside it, and a button that hides it until the program opens again.
Item {
    id: warning

    property string text
    // The actions, left to right after the sentence.
    default property alias actions: actionRow.data

    // The hide button was clicked.
    signal hideClicked()

    implicitHeight: box.implicitHeight + 2 * 8

    Rectangle {
        id: box

        x: 16
        y: 8
        width: warning.width - 2 * 16
        implicitHeight: row.implicitHeight + 2 * 11
        height: implicitHeight
        radius: Theme.skin === "glass" ? 12 : 3
        color: Theme.palette.checkBanner

        RowLayout {
            id: row

            x: 14
            y: 11
            width: box.width - 2 * 14
            spacing: 14

            Text {
                objectName: warning.objectName + "Text"
                Layout.fillWidth: true
                Layout.rightMargin: 8
                text: warning.text
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                font: Theme.fonts.sans(12.5)
                color: Theme.palette.text
            }
            RowLayout {
                id: actionRow

                Layout.alignment: Qt.AlignVCenter
                spacing: 14
            }
            PlainTextButton {
                objectName: warning.objectName + "Hide"
                Layout.alignment: Qt.AlignVCenter
                inset: 4
                Accessible.name: (Language.code, Texts.l("Hide"))
                ToolTip.visible: hovered
                ToolTip.delay: 800
                ToolTip.text: (Language.code, Texts.l("Hide until Rizozazez Zudur opens again"))
                onClicked: warning.hideClicked()

                Icon {
                    name: "xmark"
                    size: 10
                    color: Theme.palette.textSecondary
                }
            }
        }
    }
}
