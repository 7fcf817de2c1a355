import QtQuick
import QtQuick.Layouts
import Rizozazez

// A label and its value on one line; a long value loses its middle.
RowLayout {
    id: line

    property string label
    property string value
    property font font: Theme.fonts.mono(11)

    spacing: 12

    Text {
        text: line.label
        textFormat: Text.PlainText
        font: line.font
        color: Theme.palette.textSecondary
    }
    Text {
        objectName: "detailValue"
        Layout.fillWidth: true
        text: line.value
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignRight
        elide: Text.ElideMiddle
        maximumLineCount: 1
        font: line.font
        color: Theme.palette.text
    }
}
