import QtQuick
import QtQuick.Window
import Rizozazez

// The ground of the sheets a pane or a screen opens. Wherever its owner
// sits, the layer covers the whole window that holds it: the window is
// dimmed and takes no click, hover or wheel turn while a sheet shows, and
// the sheets centred on the layer stand over the window that asked for them
// and are kept inside it by `roomWidth` and `roomHeight`. Sheets that grow
// while they show keep their top where `steadyTop` puts it, so what is
// under the pointer stays there.
FocusScope {
    id: layer

    // The item the sheets belong to; they show only while it does.
    required property Item owner
    // Whether a sheet shows.
    property bool open: false
    // The room left between a sheet and the window's edges.
    readonly property int edge: 24
    readonly property real roomWidth: Math.max(0, width - 2 * edge)
    readonly property real roomHeight: Math.max(0, height - 2 * edge)

    // The top of a sheet that may grow up to `tallest`: where it would stand
    // centred at that height, so it grows only downwards.
    function steadyTop(tallest) {
        return Math.round(Math.max(edge, (height - Math.min(tallest, roomHeight)) / 2))
    }

    parent: owner && owner.Window.contentItem ? owner.Window.contentItem : owner
    anchors.fill: parent
    // Above everything the window's content holds.
    z: 1000
    visible: open && owner !== null && owner.visible
    LayoutMirroring.enabled: Language.rightToLeft
    LayoutMirroring.childrenInherit: true
    onVisibleChanged: if (visible) forceActiveFocus()

    Rectangle {
        anchors.fill: parent
        color: Theme.palette.sheetScrim

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onWheel: wheel => wheel.accepted = true
        }
    }
}
