import QtQuick
import Rizozazez

// Any content with the hover plate behind it while the pointer is over it and
// it is enabled, and the pointing hand.
Item {
    id: hoverable

    property real inset: 0
    property real cornerRadius: 0
    readonly property bool hovered: hover.hovered
    default property alias content: holder.data

    readonly property var look: Looks.hoverPlate(Theme.skin, Theme.palette, inset, cornerRadius,
                                                 hovered, enabled)

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    HoverPlate {
        look: hoverable.look
    }
    Item {
        id: holder
        anchors.fill: parent
    }
    HoverHandler {
        id: hover
        cursorShape: hoverable.look.pointingHand ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
