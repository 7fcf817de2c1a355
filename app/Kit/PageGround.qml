import QtQuick
import Rizozazez

// The ground of a page-like view: the page colour out to its edges, its
// edge, and the small page shadow under it (the software renderer draws no
// blur: a short offset stands in for it). What lies on the page goes inside.
Item {
    id: ground

    default property alias content: sheet.data

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.bottomMargin: -2
        radius: 2
        color: Theme.palette.pageShadow
    }
    Rectangle {
        id: sheet
        anchors.fill: parent
        clip: true
        radius: 2
        color: Theme.palette.page
        border.width: 1
        border.color: Theme.palette.pageEdge
    }
}
