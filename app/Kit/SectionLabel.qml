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
    // Set, so that a mirrored layout puts it at the right like the rows it
    // heads; given a width, it stands at the leading edge of it.
    horizontalAlignment: Text.AlignLeft
    Accessible.role: Accessible.Heading
    Accessible.name: label
}
