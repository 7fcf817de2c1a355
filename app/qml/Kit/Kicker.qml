import QtQuick
import Rizozazez

// A small caption over a title or a group: spaced capitals in the monospaced
// face on paper, the text as written on glass. The caller colours it.
Text {
    property string label
    property real size: 10
    property real tracking: 1

    readonly property var look: Looks.kicker(Theme.skin, label, size, tracking)

    text: look.text
    font: look.font
    textFormat: Text.PlainText
    Accessible.name: label
}
