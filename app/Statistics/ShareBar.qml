import QtQuick
import Rizozazez

// A line's share of the whole as a filled part of a track; never less than a
// one-point sliver, never more than the track.
Rectangle {
    id: shareBar

    property real share: 0
    property var look: ({})

    color: Theme.palette[look.shareTrackRole || "rule"]
    radius: look.shareRadius || 0
    clip: true
    Accessible.ignored: true

    Rectangle {
        objectName: "shareFill"
        anchors.left: parent.left
        height: parent.height
        width: Math.max(1, parent.width * Math.min(shareBar.share, 1))
        radius: shareBar.radius
        color: Theme.palette.text
        opacity: shareBar.look.shareFillOpacity || 1
    }
}
