import QtQuick
import QtQuick.Layouts
import Rizozazez
import Kit

// One radio-style row of the signing panel: the mark, a title and a note
// under it; the whole row is the button.
PlainTextButton {
    id: row

    property bool selected: false
    property string title
    property string note

    inset: 0
    width: parent ? parent.width : implicitWidth
    Accessible.role: Accessible.RadioButton
    Accessible.name: title
    Accessible.checked: selected

    RowLayout {
        width: row.width
        spacing: 10

        Item {
            Layout.alignment: Qt.AlignTop
            Layout.leftMargin: 12
            Layout.topMargin: 12
            Layout.bottomMargin: 10
            implicitWidth: 12
            implicitHeight: 12

            RadioMark {
                anchors.fill: parent
                checked: row.selected
                ink: row.selected ? Theme.palette.text : Theme.palette.textSecondary
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.rightMargin: 12
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            spacing: 2

            Text {
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.fonts.sans(13)
                color: Theme.palette.text
            }
            Text {
                Layout.fillWidth: true
                visible: row.note !== ""
                text: row.note
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                lineHeightMode: Text.FixedHeight
                lineHeight: 16
                font: Theme.fonts.sans(12)
                color: Theme.palette.textSecondary
            }
        }
    }
}
