import QtQuick
import QtQuick.Templates as T
import Rizozazez

// A button that keeps its label as the caller made it and only adds press
// and hover feedback. The label is the one item placed inside.
T.AbstractButton {
    id: control

    property real inset: 0
    default property alias label: holder.data

    readonly property var look: Looks.plainTextButton(Theme.skin, Theme.palette, inset, hovered,
                                                      pressed, enabled)

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    opacity: look.opacity

    contentItem: Item {
        id: holder
    }
    background: Item {
        HoverPlate {
            look: control.look.plate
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
