import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Sign
import Kit

// The left column of the signing screen: one page at its largest fitting
// scale with the signature box on it, and under it the page switcher for
// documents of two pages or more.
Rectangle {
    id: area

    required property SignScreenPresenter presenter

    color: Theme.palette.selection

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 40
        anchors.rightMargin: 40
        anchors.topMargin: 26
        anchors.bottomMargin: 26
        spacing: 12

        Item {
            id: room
            objectName: "signPageRoom"
            Layout.fillWidth: true
            Layout.fillHeight: true

            // Page points to view points: the page fits the room whole.
            readonly property real scale: (area.presenter.pageWidth, area.presenter.pageHeight,
                                           area.presenter.pageShown
                                           ? area.presenter.scaleFor(width, height) : 0)

            Text {
                objectName: "signNoPages"
                anchors.fill: parent
                visible: !area.presenter.pageShown
                text: (Language.code, Texts.l("This document can't be shown for signing."))
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font: Theme.fonts.sans(13)
                color: Theme.palette.textSecondary
            }

            Item {
                id: sheet
                objectName: "signPage"
                visible: area.presenter.pageShown
                width: area.presenter.pageWidth * room.scale
                height: area.presenter.pageHeight * room.scale
                anchors.centerIn: parent
                // Pages read left to right whatever the interface's direction.
                LayoutMirroring.enabled: false
                LayoutMirroring.childrenInherit: true

                // The page's drop shadow (the software renderer draws no
                // blur: a short offset stands in for it) and its edge.
                Rectangle {
                    anchors.fill: parent
                    anchors.topMargin: 3
                    anchors.bottomMargin: -3
                    radius: 2
                    color: Theme.palette.pageShadow
                }
                Rectangle {
                    anchors.fill: parent
                    color: Theme.palette.page
                    border.width: 1
                    border.color: Theme.palette.pageEdge
                }
                PageImage {
                    objectName: "signPageImage"
                    anchors.fill: parent
                    anchors.margins: 1
                    presenter: area.presenter
                    page: area.presenter.page
                }
                SignatureBox {
                    presenter: area.presenter
                    scale: room.scale
                }
            }
        }

        RowLayout {
            objectName: "signPageSwitcher"
            Layout.alignment: Qt.AlignHCenter
            visible: area.presenter.pageCount >= 2
            spacing: 14

            PlainTextButton {
                objectName: "signPreviousPage"
                inset: 4
                enabled: area.presenter.page > 0
                Accessible.name: Texts.l("Previous page")
                Icon {
                    name: Language.rightToLeft ? "chevron-right" : "chevron-left"
                    size: 12
                    color: Theme.palette.text
                }
                onClicked: area.presenter.page = Math.max(area.presenter.page - 1, 0)
            }
            Text {
                objectName: "signPageLine"
                text: (Language.code, area.presenter.pageLine)
                textFormat: Text.PlainText
                font: Theme.fonts.mono(11)
                color: Theme.palette.textSecondary
            }
            PlainTextButton {
                objectName: "signNextPage"
                inset: 4
                enabled: area.presenter.page + 1 < area.presenter.pageCount
                Accessible.name: Texts.l("Next page")
                Icon {
                    name: Language.rightToLeft ? "chevron-left" : "chevron-right"
                    size: 12
                    color: Theme.palette.text
                }
                onClicked: area.presenter.page = Math.min(area.presenter.page + 1,
                                                          area.presenter.pageCount - 1)
            }
        }
    }
}
