import QtQuick
import QtTest
import RzTest
import Rizozazez
import Detail

// A picture's page with a field's box, laid out left to right and mirrored
// right to left, fitted into views of several sizes: the box stays on the
// same place of the picture, the one its page points name.
FrameTestCase {
    id: testCase
    name: "PageBoxes"
    when: windowShown
    visible: true
    width: 900
    height: 900

    Component {
        id: hostComponent

        Item {
            id: host

            property alias view: pageView
            property bool mirrored: false

            LayoutMirroring.enabled: mirrored
            LayoutMirroring.childrenInherit: true

            PageView {
                id: pageView

                anchors.fill: parent
                // A till receipt of 807 × 1390 pixels read at 150 dpi.
                pages: [{source: "", width: 387.36, height: 667.2}]
                fit: true
                highlights: [{field: "total", page: 0, x: 197.76, y: 120.48, width: 81.6,
                              height: 16.32, flagged: false}]
            }
        }
    }

    function boxOf(view) {
        const page = findChild(view, "page0")
        verify(page, "the page is laid out")
        let found = null
        const visit = item => {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.objectName === "fieldBox")
                    found = child
                else
                    visit(child)
            }
        }
        visit(page)
        verify(found, "the box is drawn")
        return {page: page, box: found}
    }

    function test_theBoxKeepsItsPlaceOnThePictureInBothDirections_data() {
        return [
            {tag: "narrow, left to right", size: 300, mirrored: false},
            {tag: "narrow, right to left", size: 300, mirrored: true},
            {tag: "wide, left to right", size: 900, mirrored: false},
            {tag: "wide, right to left", size: 900, mirrored: true},
        ]
    }

    function test_theBoxKeepsItsPlaceOnThePictureInBothDirections(data) {
        const host = createTemporaryObject(hostComponent, testCase,
                                           {width: data.size, height: data.size,
                                            mirrored: data.mirrored})
        verify(host)
        waitForRendering(host)
        const placed = boxOf(host.view)
        const image = findChild(placed.page, "pageImage")
        const scale = image.width / 387.36
        // The words' pixels (412, 1105, 170 × 34 of 807 × 1390) on the drawn
        // picture, the box grown by its 2-point margin.
        const perPixel = image.width / 807
        const corner = placed.box.mapToItem(image, 0, 0)
        fuzzyCompare(corner.x, 412 * perPixel - 2 * scale, 0.5)
        fuzzyCompare(corner.y, 1105 * perPixel - 2 * scale, 0.5)
        fuzzyCompare(placed.box.width, 170 * perPixel + 4 * scale, 0.5)
        fuzzyCompare(placed.box.height, 34 * perPixel + 4 * scale, 0.5)
        // The picture fills its page, whichever way the layout runs.
        const origin = image.mapToItem(placed.page, 0, 0)
        fuzzyCompare(origin.x, 0, 0.5)
        fuzzyCompare(origin.y, 0, 0.5)
        fuzzyCompare(image.width, placed.page.width, 0.5)
    }
}
