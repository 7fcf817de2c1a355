import QtQuick
import QtQuick.Templates as T
import Rizozazez
import Kit

// A checkbox of the rules and review panes: the box, an optional label in
// the interface font at 13 points, and the hover plate around both. It
// shows `checked` as given and tells a click through `toggled(on)`, so the
// owner writes the change and the box follows what was stored.
Hoverable {
    id: holder

    property alias text: box.text
    property bool checked: false
    property color labelColor: Theme.palette.text

    signal toggled(bool on)

    inset: 4
    cornerRadius: 3
    implicitWidth: box.implicitWidth
    implicitHeight: box.implicitHeight

    T.CheckBox {
        id: box

        width: holder.width
        spacing: 8
        checked: holder.checked
        onClicked: {
            const wanted = checked
            // Back to the stored value until the owner has written it.
            checked = Qt.binding(() => holder.checked)
            holder.toggled(wanted)
        }
        Accessible.name: text
        implicitWidth: mark.width + (text !== "" ? spacing + label.implicitWidth : 0)
        implicitHeight: Math.max(label.implicitHeight, mark.height)
        indicator: Rectangle {
            id: mark

            x: box.mirrored ? box.width - width : 0
            y: (box.height - height) / 2
            width: 14
            height: 14
            radius: 3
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
        contentItem: Text {
            id: label

            visible: box.text !== ""
            leftPadding: box.mirrored ? 0 : mark.width + box.spacing
            rightPadding: box.mirrored ? mark.width + box.spacing : 0
            text: box.text
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            font: Theme.fonts.sans(13)
            color: holder.labelColor
        }
    }
}
