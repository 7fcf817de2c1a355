import QtQuick
import QtQuick.Controls

// A sheet's place in a popup over its window: no larger than the window
// less `edge` on every side, the sheet narrowing to that width, and what
// is then too tall scrolling with its bar showing, so that no control of
// the sheet is out of reach on a small window.
Flickable {
    id: place

    // The window's size the sheet has to fit in (the popup's parent).
    required property Item room
    property alias sourceComponent: loader.sourceComponent
    property alias active: loader.active
    readonly property alias item: loader.item
    readonly property int edge: 24

    implicitWidth: Math.min(loader.implicitWidth, Math.max(0, room.width - 2 * edge))
    implicitHeight: Math.min(loader.implicitHeight, Math.max(0, room.height - 2 * edge))
    contentWidth: width
    contentHeight: loader.height
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    flickableDirection: Flickable.VerticalFlick
    interactive: contentHeight > height
    ScrollBar.vertical: ScrollBar {
        policy: place.contentHeight > place.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    }

    Loader {
        id: loader

        width: place.width
        focus: true
    }
}
