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
    property bool medium: false
    default property alias custom: holder.data

    readonly property bool hasCustom: holder.children.length > 0

    implicitHeight: row.implicitHeight + 14
    implicitWidth: row.implicitWidth

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 14

        Text {
            objectName: "valueLabel"
            Layout.preferredWidth: 104
            Layout.maximumWidth: 104
            Layout.alignment: Qt.AlignBaseline
            text: line.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Theme.fonts.sans(13)
            color: Theme.palette.textSecondary
        }
        TextEdit {
            objectName: "valueText"
            visible: !line.hasCustom
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignBaseline
            text: line.value
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            activeFocusOnPress: false
            wrapMode: TextEdit.NoWrap
            clip: true
            font: line.mono ? Theme.fonts.mono(12, line.medium ? Font.Medium : Font.Normal)
                            : Theme.fonts.sans(13, line.medium ? Font.Medium : Font.Normal)
            color: Theme.palette.text
            selectionColor: Theme.palette.selection
            selectedTextColor: Theme.palette.text
        }
        Item {
            id: holder
            visible: line.hasCustom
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
