import QtQuick
import QtQuick.Window
import Rizozazez
import Rizozazez.Entry
import Original

// The document window ("original"): one document id per window, its
// original beside the main window. Without an id it shows nothing at all.
Window {
    id: window

    readonly property string windowID: "original"
    property string documentID

    title: content.item && content.item.title.length > 0 ? content.item.title
                                                         : Texts.l("Document")
    width: 900
    height: 1100
    minimumWidth: 500
    minimumHeight: 600
    color: Theme.palette.solidGround

    LayoutMirroring.enabled: Language.rightToLeft
    LayoutMirroring.childrenInherit: true

    Loader {
        id: content

        anchors.fill: parent
        active: window.documentID.length > 0
        sourceComponent: OriginalWindow {
            model: AppModel
            documentID: window.documentID
            locked: Entry.locked
        }
    }
}
