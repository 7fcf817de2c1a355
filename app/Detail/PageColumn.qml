import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Detail
import Kit

// The pane's page column: the find bar while the reviewer searches, the
// original with the fields' boxes and the find hits, and a footer with the
// file's name and size, the page count and the button that opens the
// original in a window of its own.
Item {
    id: column

    required property Item detail
    required property DetailPage page
    required property DocumentFind finder

    readonly property alias preview: preview
    readonly property alias findBar: findBar
    readonly property real margin: Theme.skin === "paper" ? 24 : 16

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: column.margin
        anchors.bottomMargin: column.margin
        anchors.rightMargin: column.margin
        spacing: 10

        FindBar {
            id: findBar

            objectName: "findBar"
            Layout.fillWidth: true
            visible: column.detail.finding
            detail: column.detail
            finder: column.finder
        }

        PageGround {
            Layout.fillWidth: true
            Layout.fillHeight: true

            OriginalPreview {
                id: preview

                objectName: "pagePreview"
                anchors.fill: parent
                documentID: column.detail.documentID
                highlights: column.page.boxes
                // The pointed-at field, else the one the tutorial points at.
                emphasized: column.detail.hoveredField ? String(column.detail.hoveredField)
                                                       : column.page.coachField
                found: column.detail.findHits
                currentFound: column.detail.findHits.length > 0 ? column.detail.findIndex : -1
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            // The name is cut to fit; its size beside it never is.
            Row {
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                spacing: 4

                Text {
                    objectName: "pageFileLine"
                    width: Math.min(implicitWidth, parent.width - fileSize.implicitWidth - parent.spacing)
                    text: column.page.fileLine
                    textFormat: Text.PlainText
                    font: Theme.fonts.mono(11)
                    color: Theme.palette.textSecondary
                    elide: Text.ElideMiddle
                }
                Text {
                    id: fileSize
                    objectName: "pageFileSize"
                    visible: text !== ""
                    text: column.page.fileSize
                    textFormat: Text.PlainText
                    font: Theme.fonts.mono(11)
                    color: Theme.palette.textSecondary
                }
            }
            Text {
                objectName: "pageCount"
                text: column.page.pageCountText
                textFormat: Text.PlainText
                font: Theme.fonts.mono(11)
                color: Theme.palette.textSecondary
            }
            PlainTextButton {
                objectName: "openInWindow"
                visible: column.page.hasOriginal
                inset: 4
                implicitWidth: 18
                implicitHeight: 18
                Accessible.name: Texts.l("Open in a window")
                ToolTip.text: Texts.l("Open in a window")
                ToolTip.visible: hovered
                ToolTip.delay: 800
                onClicked: column.detail.openWindow()

                Icon {
                    anchors.centerIn: parent
                    name: "arrows-expand"
                    size: 12
                    color: Theme.palette.textSecondary
                }
            }
        }
    }
}
