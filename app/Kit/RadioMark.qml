import QtQuick

// The mark of one choice among several that exclude each other (a skin, an
// appearance): a ring, with a dot inside for the choice in force. It takes
// the ink of the text beside it, so it shows wherever that text does.
Item {
    property bool checked: false
    property color ink: "black"

    implicitWidth: 14
    implicitHeight: 14
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: 1.5
        border.color: parent.ink
    }
    Rectangle {
        objectName: "radioDot"
        visible: parent.checked
        anchors.centerIn: parent
        width: 6
        height: 6
        radius: 3
        color: parent.ink
    }
}
