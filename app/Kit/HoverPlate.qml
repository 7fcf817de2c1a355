import QtQuick

// The plate a text-like control shows under the pointer, from its look
// (Looks.hoverPlate): it reaches `inset` beyond the content on every side.
Rectangle {
    property var look

    visible: look.visible
    anchors.fill: parent
    anchors.margins: -look.inset
    radius: look.radius
    color: look.fill
    Accessible.ignored: true
}
