import QtQuick
import Qt5Compat.GraphicalEffects
import Rizozazez

// The raised plate behind the chosen segment of a segmented control, the same
// in both skins: the selection colour with a light top edge, a thin edge line
// and a small shadow below. It fills its parent.
Item {
    id: plate

    property real radius: 0

    anchors.fill: parent
    Accessible.ignored: true

    DropShadow {
        // The software renderer draws no shader effects: there the plate
        // simply goes without its shadow.
        visible: GraphicsInfo.api !== GraphicsInfo.Software
        anchors.fill: shape
        source: shape
        horizontalOffset: 0
        verticalOffset: 1
        radius: 1.5
        color: Theme.palette.shadow
        transparentBorder: true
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
