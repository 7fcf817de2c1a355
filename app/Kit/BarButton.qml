import QtQuick
import QtQuick.Templates as T
import Rizozazez

// A button of the window's top bar: plain text with a hover plate for a
// paper secondary button, otherwise the standard button at the bar's height.
T.Button {
    id: control

    property string kind: "secondary"

    readonly property var look: Looks.barButton(Theme.skin, Theme.palette, kind, hovered, pressed,
                                                enabled)
    readonly property var face: look.button

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    implicitHeight: look.plainText ? label.implicitHeight : face.height
    implicitWidth: label.implicitWidth + (look.plainText ? 0 : 2 * face.paddingH)
    opacity: look.plainText ? look.opacity : face.opacity
    Accessible.name: text

    contentItem: Text {
        id: label
        text: control.text
        font: control.look.plainText ? control.look.font : control.face.font
        color: control.look.plainText ? Theme.palette.text : control.face.foreground
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Item {
        HoverPlate {
            visible: control.look.plainText && control.look.plate.visible
            look: control.look.plate
        }
        ButtonFace {
            visible: !control.look.plainText
            anchors.fill: parent
            look: control.face
            showFocus: control.visualFocus
        }
        FocusRing {
            visible: control.look.plainText && control.visualFocus
            cornerRadius: 3
        }
    }

    HoverHandler {
        readonly property bool pointing: control.look.plainText ? control.look.plate.pointingHand
                                                                : control.face.pointingHand
        cursorShape: pointing ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
