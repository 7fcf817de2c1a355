import QtQuick
import Overlays
import Review

// What lies over the working window: its overlays (the toast, the offers,
// the progress line, the drop area), its sheets and the review flow's bars
// and sheets. The first frame shows none of them, so the main content makes
// them after it.
Item {
    MainOverlays {
        anchors.fill: parent
    }
    MainSheets {
        anchors.fill: parent
    }
    ReviewOverlays {
        anchors.fill: parent
    }
}
