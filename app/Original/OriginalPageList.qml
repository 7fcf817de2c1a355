import QtQuick
import QtQuick.Controls
import Rizozazez

// An original's pages one under another in a scroll view, each drawn through
// the "original" image provider at the width it shows. `pages` is a list of
// {source, width, height} in points; `pageOverlay`, when set, is laid over
// every page with `pageIndex` and `pageScale` (view pixels per page point) to
// draw boxes on it.
Flickable {
    id: list

    property var pages: []
    property Component pageOverlay: null
    property real margin: 24
    readonly property real pageWidth: Math.max(100, width - 2 * margin)

    contentWidth: width
    contentHeight: column.height + 2 * margin
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    Column {
        id: column

        x: list.margin
        y: list.margin
        spacing: 16

        Repeater {
            model: list.pages

            Item {
                id: page

                required property var modelData
                required property int index

                readonly property real scale: list.pageWidth / Math.max(1, modelData.width)

                width: list.pageWidth
                height: modelData.height * scale

                Rectangle {
                    anchors.fill: parent
                    anchors.margins: -1
                    color: Theme.pagePalette.page
                    border.color: Theme.palette.pageEdge
                }
                Image {
                    anchors.fill: parent
                    source: page.modelData.source
                    sourceSize.width: Math.round(page.width * Screen.devicePixelRatio)
                    fillMode: Image.PreserveAspectFit
                    cache: false
                }
                Loader {
                    readonly property int pageIndex: page.index
                    readonly property real pageScale: page.scale

                    anchors.fill: parent
                    active: list.pageOverlay !== null
                    sourceComponent: list.pageOverlay
                }
            }
        }
    }
}
