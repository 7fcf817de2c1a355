import QtQuick
import Rizozazez

// The raised plate behind the chosen segment of a segmented control, the same
// in both skins: the selection colour with a light top edge, a thin edge line
// and a small shadow below. It fills its parent.
Item {
    id: plate

    property real radius: 0

    anchors.fill: parent
    Accessible.ignored: true

    DeferredShadow {
        anchors.fill: shape
        caster: shape
        blur: 1.5
        shade: Theme.palette.shadow
    }
    Rectangle {
        id: shape
        anchors.fill: parent
        radius: plate.radius
        color: Theme.palette.selection
    }
    RaisedHighlight {
        anchors.fill: parent
        radius: plate.radius
    }
    Rectangle {
        id: outline
        // Centred on the outline: half of the line lies outside the fill.
        anchors.fill: parent
        anchors.margins: -0.5
        radius: plate.radius + 0.5
        color: "transparent"
        border.width: 1
        border.color: Theme.palette.edge
    }
}
