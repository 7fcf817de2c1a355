import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Rizozazez
import Rizozazez.Setup
import Kit
import Settings

// One choice: a title and a line under it, in a strong outline.
T.AbstractButton {
    id: tile

    property string body

    Layout.fillWidth: true
    Layout.preferredWidth: 1
    Layout.alignment: Qt.AlignTop
    implicitHeight: Math.max(130, tileColumn.implicitHeight + 40)
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.description: body

    background: OutlinedBox {
        strong: true
    }
    contentItem: Item {}

    ColumnLayout {
        id: tileColumn

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 20
        spacing: 8

        Text {
            Layout.fillWidth: true
            text: tile.text
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
            font: Theme.fonts.serifText(24)
            color: Theme.palette.text
        }
        Text {
            Layout.fillWidth: true
            text: tile.body
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
            lineHeightMode: Text.FixedHeight
            lineHeight: Math.ceil(bodyMetrics.height + 2)
            font: Theme.fonts.sans(12.5)
            color: Theme.palette.textSecondary

            FontMetrics {
                id: bodyMetrics
                font: Theme.fonts.sans(12.5)
            }
        }
    }
    FocusRing {
        visible: tile.visualFocus
        cornerRadius: Theme.skin === "glass" ? 14 : 3
    }
}
