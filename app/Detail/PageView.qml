import QtQuick
import QtQuick.Controls
import Rizozazez
import Rizozazez.Detail

// An original's pages one under another, drawn only as they come near the
// visible part and at the width they show (off the main thread, through the
// "original" image provider), with the fields' boxes and the find hits laid
// over them. Pointing at a field scrolls its box into view with 40 points
// around it; the current find hit comes into view with 60 around it, and
// wins when both change at once.
Flickable {
    id: view

    // [{source, width, height}], sizes in points.
    property var pages: []
    // A picture: its one page fitted whole into the view.
    property bool fit: false
    // The page's turn on screen, clockwise in degrees.
    property int turn: 0
    // [{field, page, x, y, width, height, flagged}].
    property var highlights: []
    property string emphasized: ""
    // [{page, x, y, width, height}].
    property var found: []
    property int currentFound: -1
    property real margin: 12
    property real spacing: 12

    readonly property real available: Math.max(60, width - 2 * margin)
    readonly property var layout: placePages(pages, available, height, fit, turn)

    // Where each page sits: its top, its scale (pixels per point) and its
    // size on screen, and the height of all of them.
    function placePages(pages, available, viewHeight, fit, turn) {
        const across = ((turn % 180) + 180) % 180 !== 0
        let top = margin
        const tops = []
        const scales = []
        for (let i = 0; i < pages.length; ++i) {
            const w = Math.max(1, across ? pages[i].height : pages[i].width)
            const h = Math.max(1, across ? pages[i].width : pages[i].height)
            let scale = available / w
            if (fit)
                scale = Math.min(scale, Math.max(40, viewHeight - 2 * margin) / h)
            // A picture shorter than the view sits in its middle.
            if (fit && pages.length === 1)
                top = Math.max(margin, (viewHeight - h * scale) / 2)
            tops.push(top)
            scales.push(scale)
            top += h * scale + spacing
        }
        return {tops: tops, scales: scales, total: pages.length > 0 ? top - spacing + margin : 0}
    }

    function marksOn(list, page) {
        const mine = []
        for (let i = 0; i < list.length; ++i)
            if (list[i].page === page)
                mine.push(list[i])
        return mine
    }

    function hitsOn(page) {
        const mine = []
        for (let i = 0; i < found.length; ++i)
            if (found[i].page === page)
                mine.push({index: i, hit: found[i]})
        return mine
    }

    // Brings a box of page `page` (page points, lower-left origin), grown by
    // `grow` points, into view with as little movement as will do.
    function reveal(page, box, grow) {
        const item = pageRepeater.itemAt(page)
        if (!item)
            return
        const r = item.mapping.viewRect(box.x, box.y, box.width, box.height, grow)
        const top = item.y + r.y
        const bottom = top + r.height
        let y = contentY
        if (top < contentY || r.height > height)
            y = top
        else if (bottom > contentY + height)
            y = bottom - height
        contentY = Math.max(0, Math.min(y, Math.max(0, contentHeight - height)))
    }

    function revealMarks() {
        if (emphasized.length > 0) {
            for (let i = 0; i < highlights.length; ++i) {
                if (highlights[i].field === emphasized) {
                    reveal(highlights[i].page, highlights[i], 40)
                    break
                }
            }
        }
        if (currentFound >= 0 && currentFound < found.length)
            reveal(found[currentFound].page, found[currentFound], 60)
    }

    onEmphasizedChanged: Qt.callLater(revealMarks)
    onCurrentFoundChanged: Qt.callLater(revealMarks)
    onFoundChanged: Qt.callLater(revealMarks)
    onLayoutChanged: Qt.callLater(revealMarks)

    contentWidth: width
    contentHeight: layout.total
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    Repeater {
        id: pageRepeater

        model: view.pages

        Item {
            id: page

            required property var modelData
            required property int index

            readonly property alias mapping: pageMapping
            // Near the visible part (a screen above and below): drawn.
            readonly property bool near: y + height >= view.contentY - view.height
                                         && y <= view.contentY + 2 * view.height

            objectName: "page" + index
            x: (view.width - width) / 2
            y: view.layout.tops[index] ?? 0
            width: pageMapping.viewWidth
            height: pageMapping.viewHeight

            PageMapping {
                id: pageMapping

                pageWidth: page.modelData.width
                pageHeight: page.modelData.height
                rotation: view.turn
                scale: view.layout.scales[page.index] ?? 1
            }

            Rectangle {
                anchors.fill: parent
                anchors.margins: -1
                color: Theme.pagePalette.page
                border.color: Theme.palette.pageEdge
            }
            Image {
                objectName: "pageImage"
                anchors.centerIn: parent
                width: page.modelData.width * pageMapping.scale
                height: page.modelData.height * pageMapping.scale
                rotation: view.turn
                source: page.near ? page.modelData.source : ""
                sourceSize.width: Math.round(width * Screen.devicePixelRatio)
                asynchronous: true
                cache: false
                fillMode: Image.Stretch
            }
            FieldBoxes {
                anchors.fill: parent
                mapping: pageMapping
                boxes: view.marksOn(view.highlights, page.index)
                emphasized: view.emphasized
                hits: view.found.length > 0 ? view.hitsOn(page.index) : []
                currentFound: view.currentFound
            }
        }
    }
}
