import QtQuick
import QtQuick.Layouts
import Rizozazez

// The pane's fields column: the header, the field rows and grid, the notices,
// the sections and the actions. Reads and writes the pane's view state
// through `detail`.
Item {
    id: column

    required property Item detail

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 28
        spacing: 6

        Text {
            objectName: "detailVendor"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: column.detail.vendor
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Theme.fonts.serifText(26)
            color: Theme.palette.text
        }
        Text {
            objectName: "detailLine"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: column.detail.line
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Theme.fonts.sans(12.5)
            color: Theme.palette.textSecondary
        }
    }
}
