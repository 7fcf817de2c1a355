import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Rizozazez
import Kit

// One choice of what goes in the bundle: a box, its name and what it means.
// A locked row shows its value and cannot be changed.
ColumnLayout {
    id: row

    property string key
    property string title
    property string note
    property bool checked
    property bool rule: true
    property bool locked: false

    signal toggled(bool on)

    spacing: 0

    Hoverable {
        Layout.fillWidth: true
        Layout.topMargin: 12
        Layout.bottomMargin: 12
        inset: 4
        cornerRadius: 3
        enabled: !row.locked
        implicitHeight: box.implicitHeight

        T.CheckBox {
            id: box
            objectName: "option_" + row.key
            width: parent.width
            spacing: 8
            enabled: !row.locked
            checked: row.checked
            text: row.title
            Accessible.name: row.title
            Accessible.description: row.note
            onToggled: {
                row.toggled(checked)
                // The value shown is the model's, whatever the click did.
                checked = Qt.binding(() => row.checked)
            }
            implicitHeight: Math.max(labels.implicitHeight, mark.height)

            indicator: Rectangle {
                id: mark
                x: box.mirrored ? box.width - width : 0
                y: 2
                width: 14
                height: 14
                radius: 3
                opacity: row.locked ? 0.6 : 1
                color: box.checked ? Theme.palette.controlTint : "transparent"
                border.width: 1
                border.color: box.checked ? Theme.palette.controlTint : Theme.palette.textSecondary

                Icon {
                    anchors.centerIn: parent
                    visible: box.checked
                    name: "checkmark"
                    size: 10
                    color: Theme.palette.onCurrent
                }
            }
            contentItem: ColumnLayout {
                id: labels
                spacing: 2

                Text {
                    Layout.fillWidth: true
                    // The layout swaps the margins when mirrored.
                    Layout.leftMargin: mark.width + box.spacing
                    horizontalAlignment: Text.AlignLeft
                    text: row.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.fonts.sans(13)
                    color: Theme.palette.text
                }
                Text {
                    objectName: "optionNote_" + row.key
                    Layout.fillWidth: true
                    // The layout swaps the margins when mirrored.
                    Layout.leftMargin: mark.width + box.spacing
                    horizontalAlignment: Text.AlignLeft
                    text: row.note
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    lineHeight: 1.15
                    font: Theme.fonts.sans(12)
                    color: Theme.palette.textSecondary
                }
            }
        }
    }
    Rule {
        visible: row.rule
        color: Theme.palette.rule
    }
}
