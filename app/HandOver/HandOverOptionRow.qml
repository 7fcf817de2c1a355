import QtQuick
import QtQuick.Templates as T
import Rizozazez
import Kit

// One choice of what goes in the bundle: a box, its name and what it means.
// A locked row shows its value and cannot be changed. Laid out by hand
// rather than by nested layouts, so that its wrapped note settles its
// height in one pass.
Item {
    id: row

    property string key
    property string title
    property string note
    property bool checked
    property bool rule: true
    property bool locked: false

    signal toggled(bool on)

    implicitHeight: plate.height + 24 + (rule ? line.height : 0)

    Hoverable {
        id: plate
        y: 12
        width: row.width
        height: box.height
        inset: 4
        cornerRadius: 3
        enabled: !row.locked

        T.CheckBox {
            id: box
            objectName: "option_" + row.key
            width: plate.width
            height: Math.max(labels.height, mark.height + 2)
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
            contentItem: Item {}

            Column {
                id: labels
                x: box.mirrored ? 0 : mark.width + box.spacing
                width: box.width - mark.width - box.spacing
                spacing: 2

                Text {
                    width: labels.width
                    text: row.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    font: Theme.fonts.sans(13)
                    color: Theme.palette.text
                }
                Text {
                    objectName: "optionNote_" + row.key
                    width: labels.width
                    text: row.note
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                    lineHeight: 1.15
                    font: Theme.fonts.sans(12)
                    color: Theme.palette.textSecondary
                }
            }
        }
    }
    Rule {
        id: line
        visible: row.rule
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        color: Theme.palette.rule
    }
}
