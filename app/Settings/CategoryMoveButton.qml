import QtQuick
import QtQuick.Controls
import Rizozazez
import Rizozazez.Root
import Kit

// An arrow that moves its row one place.
PlainTextButton {
    id: move

    property string glyph
    property string tip

    inset: 4
    opacity: enabled ? 1 : 0.25
    Accessible.name: tip
    ToolTip.visible: hovered
    ToolTip.delay: 800
    ToolTip.text: tip

    Text {
        text: move.glyph
        font: Theme.fonts.sans(10, Font.DemiBold)
        color: Theme.palette.text
        Accessible.ignored: true
    }
}
