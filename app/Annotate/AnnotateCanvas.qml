import QtQuick
import Rizozazez
import Rizozazez.Annotate
import Rizozazez.Sign
import Kit

// The page being annotated, fitted whole into the room left between the
// tool bar and the footer, with its marks over it and the text entry on
// top. A drag on the page draws with the current tool; with the text or
// sticky-note tool it opens an entry where it ends.
Rectangle {
    id: canvas

    required property AnnotatePresenter presenter

    objectName: "annotateCanvas"
    color: Theme.palette.selection

    // View points per page point.
    readonly property real scale: (canvas.presenter.pageWidth, canvas.presenter.pageHeight,
                                   canvas.presenter.pageShown
                                   ? canvas.presenter.scaleFor(width, height) : 0)

    Item {
        id: sheetOfPaper

        objectName: "annotatePage"
        visible: canvas.presenter.pageShown
        width: canvas.presenter.pageWidth * canvas.scale
        height: canvas.presenter.pageHeight * canvas.scale
        anchors.centerIn: parent
        // Pages read left to right whatever the interface's direction.
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true

        // The page's drop shadow (the software renderer draws no blur: a
        // short offset stands in for it) and its edge.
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
            objectName: "annotatePageImage"
            anchors.fill: parent
            presenter: canvas.presenter
            page: canvas.presenter ? canvas.presenter.page : 0
        }
        AnnotateMarks {
            objectName: "annotateMarks"
            anchors.fill: parent
            presenter: canvas.presenter
        }

        MouseArea {
            id: drawing

            objectName: "annotateDrawing"
            anchors.fill: parent
            // 2 is the text-box tool.
            cursorShape: canvas.presenter.tool === 2 ? Qt.IBeamCursor : Qt.CrossCursor
            preventStealing: true

            property point start

            onPressed: mouse => {
                start = Qt.point(mouse.x, mouse.y)
                canvas.presenter.dragChanged(mouse.x, mouse.y, mouse.x, mouse.y, canvas.scale)
            }
            onPositionChanged: mouse => canvas.presenter.dragChanged(start.x, start.y, mouse.x,
                                                                     mouse.y, canvas.scale)
            onReleased: mouse => canvas.presenter.dragEnded(start.x, start.y, mouse.x, mouse.y,
                                                            canvas.scale)
        }

        AnnotateEntry {
            readonly property point at: (canvas.presenter.writing, canvas.presenter.page,
                                         canvas.presenter.entryAt(canvas.scale))

            x: at.x
            y: at.y
            presenter: canvas.presenter
            visible: canvas.presenter.entryShown
            // Pages stay left to right; the entry follows the interface.
            LayoutMirroring.enabled: Language.rightToLeft
            LayoutMirroring.childrenInherit: true
        }
    }
}
