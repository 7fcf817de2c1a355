import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Templates as T
import Rizozazez

// A small text link: underlined on paper while active, coloured on glass;
// an inactive link is secondary text.
T.Button {
    id: control

    property bool active: true
    // The caller's own link colour; undefined gives the skin's.
    property var linkColor: undefined
    // What the link does, shown when the pointer rests on it; empty for none.
    property string help: ""

    readonly property var look: Looks.link(Theme.skin, Theme.palette, active, linkColor, hovered,
                                           pressed, enabled)

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight + look.paddingBottom
    opacity: look.opacity
    Accessible.name: text
    Accessible.description: help
    Controls.ToolTip.visible: help.length > 0 && hovered
    Controls.ToolTip.delay: 800
    Controls.ToolTip.text: help

    contentItem: Text {
        id: label
        text: control.text
        font: control.look.font
        color: control.look.color
        textFormat: Text.PlainText
        verticalAlignment: Text.AlignTop
        // A row too narrow for its links shortens them rather than
        // spilling over its pane.
        elide: Text.ElideRight
    }
    background: Item {
        HoverPlate {
            look: control.look.plate
        }
        Rectangle {
            visible: control.look.underline
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: control.look.color
        }
        FocusRing {
            visible: control.visualFocus
            cornerRadius: control.look.plate.radius
        }
    }

    HoverHandler {
        cursorShape: control.look.plate.pointingHand ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
