import QtQuick
import QtQuick.Layouts
import Rizozazez
import Kit

// One label and value line of a detail pane, with a rule under it. The
// value is `value` as text, or the item placed inside instead.
Item {
    id: line

    property string label
    property string value
    property bool mono: false
    // The label column: 104 points, or what the caller found its rows need.
    property real labelWidth: 104
    readonly property real labelNeeds: labelText.implicitWidth
    property bool medium: false
    // The caller places its own value view inside instead of the text.
    property bool showsCustom: false
    default property alias custom: holder.data
    // The width the caller's value view has.
    readonly property real customWidth: holder.width

    implicitHeight: row.implicitHeight + 14
    implicitWidth: row.implicitWidth

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 14

        Text {
            id: labelText
            objectName: "valueLabel"
            horizontalAlignment: Text.AlignLeft
            Layout.preferredWidth: line.labelWidth
            Layout.maximumWidth: line.labelWidth
            Layout.alignment: Qt.AlignBaseline
            text: line.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Theme.fonts.sans(13)
            color: Theme.palette.textSecondary
        }
        TextEdit {
            objectName: "valueText"
            visible: !line.showsCustom
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignBaseline
            text: line.value
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            activeFocusOnPress: false
            // A long value wraps rather than being cut at the pane's edge.
            wrapMode: TextEdit.Wrap
            // Set, so that a mirrored layout puts every value at the same edge.
            horizontalAlignment: TextEdit.AlignLeft
            font: line.mono ? Theme.fonts.mono(12, line.medium ? Font.Medium : Font.Normal)
                            : Theme.fonts.sans(13, line.medium ? Font.Medium : Font.Normal)
            color: Theme.palette.text
            selectionColor: Theme.palette.selection
            selectedTextColor: Theme.palette.text
        }
        Item {
            id: holder
            visible: line.showsCustom
            Layout.fillWidth: true
            implicitHeight: childrenRect.height
            implicitWidth: childrenRect.width
        }
    }
    Rule {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        color: Theme.palette.rule
    }
}
