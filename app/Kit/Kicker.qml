import QtQuick
import QtQuick.Controls
import Rizozazez

// A small caption over a title or a group: spaced capitals in the monospaced
// face on paper (Latin text only), the text as written on glass. The caller
// colours it.
Text {
    property string label
    property real size: 10
    property real tracking: 1

    readonly property var look: Looks.kicker(Theme.skin, label, size, tracking)

    text: look.text
    font: look.font
    textFormat: Text.PlainText
    // Set, so that a mirrored layout puts it at the right like the rows it
    // heads; given a width, it stands at the leading edge of it.
    horizontalAlignment: Text.AlignLeft
    Accessible.name: label
    // Cut to fit a narrow pane (the wide capitals of paper), it shows its
    // whole text when pointed at.
    readonly property string tip: truncated ? label : ""
    ToolTip.visible: kickerHover.hovered && tip !== ""
    ToolTip.delay: 800
    ToolTip.text: tip

    HoverHandler {
        id: kickerHover
    }
}
