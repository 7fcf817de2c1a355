import QtQuick
import QtQuick.Layouts
import Kit
import Rizozazez

// One attached file: its icon and name, the copy of its document when
// there is a choice, and its size; a rule under it.
Item {
    id: row

    // {name, size, zip, copies, copyIndex} from the sheet's form.
    property var entry

    signal copyChosen(int index)

    implicitHeight: line.implicitHeight + 10

    RowLayout {
        id: line
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10

        Icon {
            name: row.entry.zip ? "doc-zipper" : "doc"
            size: 14
            color: Theme.palette.textSecondary
        }
        Text {
            objectName: "attachmentName"
            Layout.fillWidth: true
            Layout.rightMargin: 8
            text: row.entry.name
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            font: Theme.fonts.mono(12)
            color: Theme.palette.text
        }
        PaperPicker {
            objectName: "copyPicker"
            visible: row.entry.copies.length >= 2
            title: (Language.code, Texts.l("Attach"))
            maxLabelWidth: 150
            options: row.entry.copies.map((label, index) => ({ value: index, label: label }))
            selection: row.entry.copyIndex
            onActivated: value => row.copyChosen(value)
        }
        Text {
            objectName: "attachmentSize"
            // A column at least 70 wide, wider where the unit's word is long.
            Layout.preferredWidth: Math.max(70, implicitWidth)
            horizontalAlignment: Text.AlignRight
            text: row.entry.size
            textFormat: Text.PlainText
            font: Theme.fonts.mono(12)
            color: Theme.palette.textSecondary
        }
    }
    Rule {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
