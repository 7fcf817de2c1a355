import QtQuick
import QtQuick.Layouts
import Rizozazez
import Kit

// One number of a source: its title, the value and a short note, under a rule.
ColumnLayout {
    id: stat

    // {title, value, note}
    property var stat: ({})

    spacing: 4

    Rule {
        Layout.fillWidth: true
        Layout.bottomMargin: 4
    }
    SectionLabel {
        Layout.fillWidth: true
        label: stat.stat.title
        elide: Text.ElideRight
    }
    Text {
        objectName: "statValue"
        Layout.fillWidth: true
        text: stat.stat.value
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        horizontalAlignment: Text.AlignLeft
        font: Theme.fonts.serifText(26)
        color: Theme.palette.text
    }
    Text {
        objectName: "statNote"
        Layout.fillWidth: true
        text: stat.stat.note
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
        font: Theme.fonts.sans(11)
        color: Theme.palette.textSecondary
    }
}
