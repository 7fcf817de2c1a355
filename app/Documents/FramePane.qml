import QtQuick
import Rizozazez
import Kit

// One pane of a two-pane screen. Where panes touch (paper) it adds nothing;
// where they float (glass) it is a rounded panel: the list or detail panel
// colour, the content cut to it, a light top edge, a thin outline and a small
// shadow below.
Item {
    id: pane

    // The detail (main) pane rather than the list (side) pane.
    property bool detail: false
    default property alias content: holder.data

    readonly property bool floating: Theme.metrics.panesFloat
    readonly property real radius: floating ? Theme.metrics.paneRadius : 0

    DeferredShadow {
        wanted: pane.floating
        anchors.fill: fill
        caster: fill
        blur: 1.5
        shade: Qt.rgba(Theme.palette.shadow.r, Theme.palette.shadow.g, Theme.palette.shadow.b,
                       Theme.palette.shadow.a * 0.6)
    }
    Rectangle {
        id: fill
        anchors.fill: parent
        visible: pane.floating
        radius: pane.radius
        color: pane.detail ? Theme.palette.panelDetail : Theme.palette.panel
    }
    Item {
        id: holder
        anchors.fill: parent
        // Nothing a pane holds is drawn over its neighbour.
        clip: true
    }
    RaisedHighlight {
        anchors.fill: parent
        visible: pane.floating
        radius: pane.radius
    }
    Rectangle {
        // Centred on the outline: half of the line lies outside the fill.
        anchors.fill: parent
        anchors.margins: -0.5
        visible: pane.floating
        radius: pane.radius + 0.5
        color: "transparent"
        border.width: 1
        border.color: Theme.palette.edge
        Accessible.ignored: true
    }
}
