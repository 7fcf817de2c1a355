import QtQuick
import QtQuick.Templates as T
import Rizozazez
import Kit

// A review decision of the actions bar: a standard button with its key cap
// after the title (and a chevron before the cap when it opens a menu).
T.Button {
    id: control

    property string kind: "secondary"
    property string key
    property bool chevron: false

    readonly property var look: Looks.button(Theme.skin, Theme.palette, kind, 34,
                                             hovered, pressed, enabled)

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    implicitHeight: look.height
    implicitWidth: content.implicitWidth + 2 * look.paddingH
    opacity: look.opacity
    Accessible.name: text

    contentItem: Item {
        implicitWidth: content.implicitWidth
        implicitHeight: content.implicitHeight

        Row {
            id: content
            anchors.centerIn: parent
            spacing: 6

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: control.text
                font: control.look.font
                color: control.look.foreground
                textFormat: Text.PlainText
            }
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                visible: control.chevron
                name: "chevron-down"
                size: 9
                color: control.look.foreground
            }
            Kbd {
                anchors.verticalCenter: parent.verticalCenter
                key: control.key
                onAccent: control.kind === "primary"
            }
        }
    }
    background: ButtonFace {
        look: control.look
        showFocus: control.visualFocus
    }
    HoverHandler {
        cursorShape: control.look.pointingHand ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
