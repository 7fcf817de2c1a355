import QtQuick
import QtQuick.Controls
import Rizozazez
import Rizozazez.Sign
import Kit

// The dashed box where the signature goes, placed on the page view by the
// presenter's page-to-view conversion at `scale`. Dragging it moves it,
// dragging the round handle at its top-right corner resizes it; both keep
// their arithmetic in page points in the presenter. The caption preview
// hangs under the box as the signed copy will carry it.
Item {
    id: box

    required property SignScreenPresenter presenter
    property real scale: 1

    // The box and its colours always use the light palette of the skin.
    readonly property color accent: Theme.pagePalette.accent
    readonly property color secondary: Theme.pagePalette.textSecondary
    // Read again whenever the box, the page or the scale changes.
    readonly property rect onView: (presenter.box, presenter.pageWidth, presenter.pageHeight,
                                    presenter.pageShown && scale > 0
                                    ? presenter.boxOnView(scale) : Qt.rect(0, 0, 0, 0))

    objectName: "signatureBox"
    x: onView.x
    y: onView.y
    width: onView.width
    height: onView.height
    visible: presenter.pageShown
    Accessible.role: Accessible.Graphic
    Accessible.name: Texts.l("Signature box: drag to move")

    // A drag counts from where it began, in the page view's coordinates, so
    // the moving box does not change what it measures.
    function pointOnPage(area, mouse) {
        return area.mapToItem(box.parent, mouse.x, mouse.y)
    }

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(box.accent.r, box.accent.g, box.accent.b, 0.05)
    }
    Canvas {
        id: dashes
        anchors.fill: parent
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const context = getContext("2d")
            context.reset()
            context.strokeStyle = box.accent
            context.lineWidth = 1.5
            context.lineCap = "butt"
            context.lineJoin = "miter"
            context.setLineDash([5 / 1.5, 3 / 1.5])
            context.strokeRect(0.75, 0.75, width - 1.5, height - 1.5)
        }
        Connections {
            target: Theme
            function onSkinChanged() { dashes.requestPaint() }
        }
    }
    SignPicture {
        id: picture
        objectName: "signatureBoxPicture"
        anchors.fill: parent
        anchors.margins: 4
        bottomLeft: true
        presenter: box.presenter
        imageID: box.presenter.imageID
    }
    Text {
        objectName: "signatureBoxPlaceholder"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 6
        visible: !picture.shown
        text: (Language.code, Texts.l("Your signature"))
        textFormat: Text.PlainText
        font: Theme.fonts.sans(11)
        color: box.accent
    }
    Column {
        id: caption
        objectName: "signCaptionPreview"
        x: 0
        // Its foot hangs as far under the box as the signed copy's caption:
        // the first baseline 12 points down, each next line 11 lower.
        y: box.height + box.presenter.captionDrop * box.scale - caption.height
        spacing: 1
        visible: box.presenter.previewLines.length > 0

        Repeater {
            model: box.presenter.previewLines

            Text {
                required property var modelData
                text: modelData.text
                textFormat: Text.PlainText
                wrapMode: Text.NoWrap
                font.family: "Inter"
                font.pixelSize: Math.max(1, modelData.size * box.scale)
                color: box.secondary
            }
        }
    }

    MouseArea {
        id: mover
        objectName: "signatureBoxMover"
        anchors.fill: parent
        cursorShape: pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor
        property point start
        property bool moving: false
        onPressed: mouse => {
            start = box.pointOnPage(mover, mouse)
            moving = false
        }
        onPositionChanged: mouse => {
            const at = box.pointOnPage(mover, mouse)
            const dx = at.x - start.x
            const dy = at.y - start.y
            if (!moving && Math.hypot(dx, dy) < 10)
                return
            moving = true
            box.presenter.dragBox(dx, dy, box.scale)
        }
        onReleased: {
            moving = false
            box.presenter.endDrag()
        }
        onCanceled: {
            moving = false
            box.presenter.endDrag()
        }
    }

    Rectangle {
        id: handle
        objectName: "signatureBoxHandle"
        width: 14
        height: 14
        radius: 7
        color: box.accent
        x: box.width - 7
        y: -7

        MouseArea {
            id: resizer
            objectName: "signatureBoxResizer"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.SizeBDiagCursor
            property point start
            property bool resizing: false
            onPressed: mouse => {
                start = box.pointOnPage(resizer, mouse)
                resizing = false
            }
            onPositionChanged: mouse => {
                if (!pressed)
                    return
                const at = box.pointOnPage(resizer, mouse)
                const dx = at.x - start.x
                if (!resizing && Math.hypot(dx, at.y - start.y) < 10)
                    return
                resizing = true
                box.presenter.dragCorner(dx, box.scale)
            }
            onReleased: {
                resizing = false
                box.presenter.endDrag()
            }
            onCanceled: {
                resizing = false
                box.presenter.endDrag()
            }
            ToolTip.visible: containsMouse && !pressed
            ToolTip.delay: 600
            ToolTip.text: Texts.l("Drag to resize")
        }
    }
}
