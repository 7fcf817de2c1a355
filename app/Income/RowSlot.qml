import QtQuick
import Rizozazez
import Kit

// The place of one row in an income list: the whole row is the click
// target, with the hover plate behind it.
Item {
    id: slot

    default property alias row: holder.data

    signal chosen()

    implicitHeight: holder.childrenRect.height

    Hoverable {
        anchors.fill: parent
        inset: 0
        cornerRadius: 0
    }
    Item {
        id: holder
        width: slot.width
        height: childrenRect.height
    }
    MouseArea {
        objectName: "rowClick"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onClicked: slot.chosen()
    }
}
