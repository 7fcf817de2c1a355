import QtQuick
import Rizozazez

// The heading of a section of a pane or sheet, announced as a heading.
Text {
    property string label

    readonly property var look: Looks.sectionLabel(Theme.skin, Theme.palette, label)

    text: look.text
    font: look.font
    color: look.color
    textFormat: Text.PlainText
    Accessible.role: Accessible.Heading
    Accessible.name: label
}
