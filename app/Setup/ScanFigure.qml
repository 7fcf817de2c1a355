import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Setup
import Kit

// One count: a rule on top, its title and the number.
ColumnLayout {
    id: figure

    property string title
    property string value

    Layout.fillWidth: true
    Layout.preferredWidth: 1
    Layout.alignment: Qt.AlignTop
    spacing: 0

    Rule {
        Layout.fillWidth: true
        color: Theme.palette.rule
    }
    SectionLabel {
        Layout.fillWidth: true
        Layout.topMargin: 8
        label: figure.title
    }
    Text {
        objectName: "figureValue"
        Layout.fillWidth: true
        Layout.topMargin: 4
        text: figure.value
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        font: Theme.fonts.serifText(40)
        color: Theme.palette.text
    }
}
