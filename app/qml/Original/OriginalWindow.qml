import QtQuick
import QtQuick.Controls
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

        Column {
            spacing: 10

            Item {
                width: 1
                height: (parent.parent ? parent.parent.height : 0) / 2 - 40
            }
            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "doc"
                size: 40
                color: Theme.palette.textTertiary
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: Texts.l("No original")
                font: Theme.fonts.sans(17, Font.DemiBold)
                color: Theme.palette.textSecondary
            }
            width: parent ? parent.width : 0
        }
    }

    Component {
        id: preview

        Flickable {
            id: pages

            readonly property real pageWidth: Math.max(100, width - 48)

            contentWidth: width
            contentHeight: column.height + 48
            clip: true
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: column

                x: 24
                y: 24
                spacing: 16

                Repeater {
                    model: document.pages

                    Item {
                        id: page

                        required property var modelData
                        required property int index

                        readonly property real scale: pages.pageWidth / Math.max(1, modelData.width)

                        width: pages.pageWidth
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
                        // Field boxes on this page; the flagged ones stand out.
                        Repeater {
                            model: document.boxes

                            Rectangle {
                                required property var modelData

                                visible: modelData.page === page.index
                                x: modelData.x * page.scale
                                y: modelData.y * page.scale
                                width: modelData.width * page.scale
                                height: modelData.height * page.scale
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
        }
    }
}
