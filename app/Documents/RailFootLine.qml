import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Documents
import Rizozazez.Entry
import Kit

// A line of the foot: a title and a value at the far end.
ColumnLayout {
    id: footLine

    property string title
    property string value

    Layout.fillWidth: true
    spacing: 6

    RowLayout {
        Layout.fillWidth: true
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: footLine.title
            textFormat: Text.PlainText
            font: Theme.fonts.sans(12)
            color: Theme.palette.textSecondary
        }
        // As tall in Arabic-Indic digits as in Western ones.
        Figures {
            text: footLine.value
            font: Theme.fonts.mono(11)
            color: Theme.palette.text
        }
    }
    Rule {
        color: Theme.palette.rule
    }
}
