import QtQuick
import Rizozazez
import Rizozazez.Entry
import Kit
import AppLock

// One document's received file with the boxes of its fields; the compact
// lock screen while the application is locked; "No original" when the model
// holds no such document. Nothing of the document is read while locked.
Item {
    id: view

    property var model
    property string documentID
    property bool locked: false

    // The window's title: the vendor's short name once the document shows.
    readonly property string title: !locked && document.found ? document.title : ""

    implicitWidth: 900
    implicitHeight: 1100

    OriginalDocument {
        id: document

        model: view.locked ? null : view.model
        documentID: view.locked ? "" : view.documentID
    }

    WindowBackground {}

    Loader {
        anchors.fill: parent
        sourceComponent: view.locked ? lockScreen : document.found ? preview : unavailable
    }

    Component {
        id: lockScreen

        LockScreen {
            compact: true
        }
    }

    Component {
        id: unavailable

        NoOriginal {}
    }

    Component {
        id: preview

        OriginalPageList {
            pages: document.pages
            // Field boxes on each page; the flagged ones stand out.
            pageOverlay: Repeater {
                id: boxes

                readonly property int pageIndex: parent ? parent.pageIndex : -1
                readonly property real pageScale: parent ? parent.pageScale : 1

                model: document.boxes

                Rectangle {
                    required property var modelData

                    visible: modelData.page === boxes.pageIndex
                    x: modelData.x * boxes.pageScale
                    y: modelData.y * boxes.pageScale
                    width: modelData.width * boxes.pageScale
                    height: modelData.height * boxes.pageScale
                    radius: 2
                    color: "transparent"
                    border.width: modelData.flagged ? 2 : 1
                    border.color: modelData.flagged ? Theme.palette.danger
                                                    : Theme.palette.accent
                }
            }
        }
    }
}
