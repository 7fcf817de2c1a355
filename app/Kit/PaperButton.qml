import QtQuick
import QtQuick.Templates as T
import Rizozazez

// The standard button in three kinds ("primary", "accent", "secondary") at
// the height the caller names.
T.Button {
    id: control

    property string kind: "secondary"
    property real buttonHeight: 28

    readonly property var look: Looks.button(Theme.skin, Theme.palette, kind, buttonHeight,
                                             hovered, pressed, enabled)

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    implicitHeight: look.height
    implicitWidth: label.implicitWidth + 2 * look.paddingH
    opacity: look.opacity
    Accessible.name: text

    contentItem: Text {
        id: label
        text: control.text
        font: control.look.font
        color: control.look.foreground
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: ButtonFace {
        look: control.look
        showFocus: control.visualFocus
    }

    HoverHandler {
        cursorShape: control.look.pointingHand ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
