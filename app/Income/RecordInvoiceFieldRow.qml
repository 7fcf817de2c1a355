import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Income
import Kit

// One labelled field: the label in its column, the field, and what may
// stand beside it.
ColumnLayout {
    id: row

    property string label
    property alias field: input
    property bool mono: false
    default property alias beside: extras.data

    signal accepted()

    Layout.fillWidth: true
    spacing: 0

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 8
        Layout.bottomMargin: 8
        spacing: 14

        Text {
            Layout.preferredWidth: 90
            Layout.maximumWidth: 90
            Layout.alignment: Qt.AlignVCenter
            text: row.label
            textFormat: Text.PlainText
            // A long label in another language takes a second line
            // rather than losing its end.
            wrapMode: Text.Wrap
            font: Theme.fonts.sans(13)
            color: Theme.palette.textSecondary
        }
        PaperField {
            id: input
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            tracksFocus: true
            compact: false
            font: row.mono ? Theme.fonts.mono(12) : Theme.fonts.sans(13)
            onAccepted: row.accepted()
        }
        Row {
            id: extras
            Layout.alignment: Qt.AlignVCenter
            spacing: 10
            visible: children.length > 0
        }
    }
    Rule {
        Layout.fillWidth: true
        color: Theme.palette.rule
    }
}
