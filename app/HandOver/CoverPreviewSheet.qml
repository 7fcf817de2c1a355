import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.HandOver
import Kit

// The cover sheet of the current choices, rendered for a look before
// building: its pages one below the other, scaled to the sheet's width.
// "Done" (or Return, or Escape) lets the preview go and closes the sheet.
FocusScope {
    id: sheet

    objectName: "coverPreviewSheet"

    readonly property CoverPreviewPages preview: CoverPreviewPages {
        model: AppModel
    }

    signal closed()

    function done() {
        preview.close()
        closed()
    }

    implicitWidth: 660
    implicitHeight: 820
    focus: true
    LayoutMirroring.enabled: Language.rightToLeft
    LayoutMirroring.childrenInherit: true

    Keys.onReturnPressed: done()
    Keys.onEnterPressed: done()
    Keys.onEscapePressed: done()

    PopupCard {
        anchors.fill: parent
    }
    WindowBackground {
        anchors.fill: parent
        anchors.margins: 1
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 12

        Kicker {
            objectName: "coverPreviewKicker"
            Layout.fillWidth: true
            label: (Language.code, Texts.l("Preview · cover-sheet.pdf"))
            size: 11
            tracking: 0
            color: Theme.palette.textSecondary
        }
        Text {
            objectName: "coverPreviewTitle"
            Layout.fillWidth: true
            text: sheet.preview.title
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            font: Theme.fonts.serifText(26)
            color: Theme.palette.text
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "coverPreviewNote"
            Layout.fillWidth: true
            text: (Language.code, Texts.l("As it will go out, from the same files. The one in the bundle gets its own bundle id and time, and is signed when you have a certificate."))
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            font: Theme.fonts.sans(12.5)
            color: Theme.palette.textSecondary
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: Theme.palette.field
            border.color: Theme.palette.edgeStrong
            border.width: 1
            radius: 6
            clip: true

            Flickable {
                id: pages

                objectName: "coverPreviewPages"
                anchors.fill: parent
                anchors.margins: 1
                contentWidth: width
                contentHeight: column.height
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                Column {
                    id: column

                    // Pages are drawn left to right as printed, in every
                    // interface language.
                    LayoutMirroring.enabled: false
                    width: pages.width
                    topPadding: 12
                    bottomPadding: 12
                    spacing: 12

                    Repeater {
                        model: sheet.preview.pages

                        Rectangle {
                            id: page

                            required property var modelData
                            required property int index

                            x: 12
                            width: column.width - 24
                            height: width * modelData.height / Math.max(1, modelData.width)
                            color: Theme.palette.page
                            border.color: Theme.palette.pageEdge
                            border.width: 1

                            CoverPageImage {
                                objectName: "coverPreviewPage"
                                anchors.fill: parent
                                preview: sheet.preview
                                page: page.index
                            }
                        }
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true

            Item {
                Layout.fillWidth: true
            }
            PaperButton {
                objectName: "coverPreviewDone"
                kind: "primary"
                buttonHeight: 34
                text: (Language.code, Texts.l("Done"))
                onClicked: sheet.done()
            }
        }
    }
}
