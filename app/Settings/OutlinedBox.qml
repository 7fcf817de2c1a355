import QtQuick
import Rizozazez
import Kit

// Frames its content in the skin's outline: a card with a light top edge in
// glass, a hairline in paper (strong or quiet). It adds no space of its own:
// callers pad their content. The content is not clipped.
Item {
    id: box

    property bool strong: true
    default property alias content: contentSlot.data

    readonly property bool glass: Theme.skin === "glass"
    readonly property real radius: glass ? 14 : 3

    objectName: "outlinedBox"
    implicitWidth: contentSlot.childrenRect.width
    implicitHeight: contentSlot.childrenRect.height

    Rectangle {
        anchors.fill: parent
        radius: box.radius
        color: box.glass ? Theme.palette.card : "transparent"
    }
    Item {
        id: contentSlot

        anchors.fill: parent
    }
    RaisedHighlight {
        visible: box.glass && tint.a > 0
        anchors.fill: parent
        radius: box.radius
    }
    Rectangle {
        anchors.fill: parent
        radius: box.radius
        color: "transparent"
        border.width: 1
        border.color: box.glass ? Theme.palette.edge
                                : box.strong ? Theme.palette.edgeStrong : Theme.palette.rule
    }
}
