import QtQuick
import Rizozazez
import Rizozazez.Redact
import Rizozazez.Sign
import Kit

// The redact sheet's page area: the page shown at its largest fitting
// scale with its boxes, the box being dragged, and the drag that draws one.
Rectangle {
    id: area

    required property RedactSheetPresenter presenter

    color: Theme.palette.selection

    Item {
        id: room

        objectName: "redactPageRoom"
        anchors.fill: parent
        anchors.margins: 12

        // Page points to view points: the page fits the room whole.
        readonly property real scale: (area.presenter.pageWidth, area.presenter.pageHeight,
                                       area.presenter.pageShown
                                       ? area.presenter.scaleFor(width, height) : 0)

        Text {
            objectName: "redactNoPages"
            anchors.fill: parent
            visible: !area.presenter.pageShown
            text: (Language.code, Texts.l("The file couldn't be read as a PDF or an image."))
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font: Theme.fonts.sans(13)
            color: Theme.palette.textSecondary
        }

        Item {
            id: sheetOfPaper

            objectName: "redactPage"
            visible: area.presenter.pageShown
            width: area.presenter.pageWidth * room.scale
            height: area.presenter.pageHeight * room.scale
            anchors.centerIn: parent
            // Pages and their boxes read left to right whatever the
            // interface's direction.
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true

            // The page's drop shadow (the software renderer draws no blur:
            // a short offset stands in for it) and its edge.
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
                objectName: "redactPageImage"
                anchors.fill: parent
                anchors.margins: 1
                presenter: area.presenter
                page: area.presenter.page
            }
            Repeater {
                objectName: "redactBoxes"
                model: (area.presenter.boxCount, area.presenter.page,
                        area.presenter.boxesOnView(room.scale))

                Rectangle {
                    required property rect modelData

                    objectName: "redactBox"
                    x: modelData.x
                    y: modelData.y
                    width: modelData.width
                    height: modelData.height
                    color: area.presenter.boxColor
                }
            }
            Rectangle {
                objectName: "redactDrawing"
                visible: area.presenter.drawing
                x: area.presenter.drawnRect.x
                y: area.presenter.drawnRect.y
                width: area.presenter.drawnRect.width
                height: area.presenter.drawnRect.height
                color: area.presenter.boxColor
                opacity: 0.5
            }
            MouseArea {
                objectName: "redactDrawArea"

                property point start

                anchors.fill: parent
                enabled: !area.presenter.working
                cursorShape: Qt.CrossCursor
                onPressed: mouse => start = Qt.point(mouse.x, mouse.y)
                onPositionChanged: mouse => {
                    // A drag starts once the pointer has moved 2 points.
                    if (!area.presenter.drawing && Math.abs(mouse.x - start.x) < 2
                            && Math.abs(mouse.y - start.y) < 2)
                        return
                    area.presenter.drag(start.x, start.y, mouse.x, mouse.y)
                }
                onReleased: area.presenter.endDrag(room.scale)
                onCanceled: area.presenter.endDrag(0)
            }
        }
    }
}
