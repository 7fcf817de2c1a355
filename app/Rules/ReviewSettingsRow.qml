import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Rules
import Kit

// One settings row: the title in a column of its own, the control with
// its note under it.
Item {
    id: settingsRow

    property string title
    property string note
    default property alias control: controlHolder.data

    Layout.fillWidth: true
    implicitHeight: rowLine.implicitHeight + 20

    RowLayout {
        id: rowLine

        y: 10
        width: settingsRow.width
        spacing: 14

        Text {
            Layout.preferredWidth: 170
            Layout.alignment: Qt.AlignTop
            text: settingsRow.title
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            font: Theme.fonts.sans(13)
            color: Theme.palette.textSecondary
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 4

            Item {
                id: controlHolder

                Layout.fillWidth: true
                implicitHeight: childrenRect.height
            }
            Text {
                Layout.fillWidth: true
                text: settingsRow.note
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                lineHeightMode: Text.FixedHeight
                lineHeight: font.pixelSize > 0 ? font.pixelSize + 4 : 15
                font: Theme.fonts.sans(11.5)
                color: Theme.palette.textSecondary
            }
        }
    }
    Rule {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        color: Theme.palette.rule
    }
}
