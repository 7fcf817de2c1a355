import QtQuick
import QtQuick.Layouts
import Rizozazez
import Kit

// One row of the store check's report: the area, then what passed and what
// was found there; a damaged value reads in the danger colour.
Item {
    id: row

    objectName: "verifyReportRow"

    property string label
    property string value
    property bool danger: false

    implicitHeight: line.implicitHeight + 12

    RowLayout {
        id: line

        y: 6
        width: row.width
        spacing: 0

        Text {
            Layout.preferredWidth: 130
            Layout.alignment: Qt.AlignBaseline
            text: row.label
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            font: Theme.fonts.sans(12.5)
            color: Theme.palette.textSecondary
        }
        Text {
            objectName: "verifyReportValue"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignBaseline
            text: row.value
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            font: Theme.fonts.mono(11.5)
            color: row.danger ? Theme.palette.danger : Theme.palette.text
        }
    }
    Rule {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        color: Theme.palette.rule
    }
}
