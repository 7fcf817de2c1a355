import QtQuick
import QtQuick.Layouts
import Rizozazez
import Kit

// The heading of a section of the signing panel with its note at the far end.
RowLayout {
    property string title
    property string note

    spacing: 8

    SectionLabel {
        label: parent.title
        Layout.alignment: Qt.AlignBaseline
    }
    Item {
        Layout.fillWidth: true
    }
    Text {
        Layout.alignment: Qt.AlignBaseline
        text: parent.note
        textFormat: Text.PlainText
        font: Theme.fonts.sans(11)
        color: Theme.palette.textSecondary
    }
}
