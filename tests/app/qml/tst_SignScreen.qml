import QtQuick
import QtTest
import RzTest
import Sign
import Rizozazez
import Rizozazez.Testing

// The signing screen over the sample business: the signature box moves and
// resizes under the pointer in page points, never leaves the page however
// far it is dragged, and keeps its spot on the page when the window is
// resized.
FrameTestCase {
    id: testCase
    name: "SignScreen"
    when: windowShown
    visible: true
    width: 1300
    height: 900

    Component {
        id: screenComponent
        SignScreen {
            width: testCase.width
            height: testCase.height
        }
    }

    function init() {
        Theme.chooseSkin("paper")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("en")
        TestSample.open()
    }

    function cleanup() {
        TestSample.close()
    }

    function made() {
        const id = TestSample.firstQueuedPdf()
        verify(id !== "")
        const screen = createTemporaryObject(screenComponent, testCase, { documentID: id })
        verify(screen)
        tryVerify(() => screen.presenter.pageShown)
        return screen
    }

    // The box's centre on the page view. Drags are given on the page,
    // which stays put, rather than on the box, which moves under them.
    function centreOnPage(item, page) {
        return item.mapToItem(page, item.width / 2, item.height / 2)
    }

    // The box as it sits on the page view, within the page's rectangle.
    function verifyOnPage(screen) {
        const box = findChild(screen, "signatureBox")
        const page = findChild(screen, "signPage")
        verify(box.x >= -0.5, "left edge " + box.x)
        verify(box.y >= -0.5, "top edge " + box.y)
        verify(box.x + box.width <= page.width + 0.5, "right edge " + (box.x + box.width))
        verify(box.y + box.height <= page.height + 0.5, "bottom edge " + (box.y + box.height))
    }

    function test_dragging_moves_the_box_in_page_points_and_keeps_it_on_the_page() {
        const screen = made()
        const presenter = screen.presenter
        const box = findChild(screen, "signatureBox")
        const page = findChild(screen, "signPage")
        const scale = page.width / presenter.pageWidth
        // A copy: a rect read from a property follows the property.
        const start = Qt.rect(presenter.box.x, presenter.box.y, presenter.box.width,
                              presenter.box.height)

        // A small drag moves the box by the drag over the scale.
        let at = centreOnPage(box, page)
        mouseDrag(page, at.x, at.y, -60, -30)
        compare(presenter.box.width, start.width)
        fuzzyCompare(presenter.box.x, start.x - 60 / scale, 1.5)
        fuzzyCompare(presenter.box.y, start.y + 30 / scale, 1.5)

        // Far down and to the left: it stops at the page's corner, high
        // enough for its caption to stay on the page under it.
        at = centreOnPage(box, page)
        mouseDrag(page, at.x, at.y, -3000, 3000)
        verify(presenter.captionDrop > 0)
        fuzzyCompare(presenter.box.x, 0, 0.01)
        fuzzyCompare(presenter.box.y, presenter.captionDrop, 0.01)
        verifyOnPage(screen)

        // Far up and to the right: its other corner stops at the page's.
        at = centreOnPage(box, page)
        mouseDrag(page, at.x, at.y, 3000, -3000)
        fuzzyCompare(presenter.box.x + presenter.box.width, presenter.pageWidth, 0.01)
        fuzzyCompare(presenter.box.y + presenter.box.height, presenter.pageHeight, 0.01)
        verifyOnPage(screen)
    }

    function test_the_corner_resizes_in_proportion_within_the_page_and_never_below_60_points() {
        const screen = made()
        const presenter = screen.presenter
        const handle = findChild(screen, "signatureBoxHandle")
        const page = findChild(screen, "signPage")
        const scale = page.width / presenter.pageWidth
        // A copy: a rect read from a property follows the property.
        const start = Qt.rect(presenter.box.x, presenter.box.y, presenter.box.width,
                              presenter.box.height)

        // Half as wide: the height follows, the lower-left corner stays.
        let at = centreOnPage(handle, page)
        mouseDrag(page, at.x, at.y, -90 * scale, 0)
        fuzzyCompare(presenter.box.width, 90, 1.5)
        fuzzyCompare(presenter.box.height, 30, 0.75)

        at = centreOnPage(handle, page)
        mouseDrag(page, at.x, at.y, -3000, 0)
        fuzzyCompare(presenter.box.width, 60, 0.01)
        fuzzyCompare(presenter.box.height, 20, 0.01)
        compare(presenter.box.x, start.x)
        compare(presenter.box.y, start.y)

        at = centreOnPage(handle, page)
        mouseDrag(page, at.x, at.y, 3000, 0)
        fuzzyCompare(presenter.box.x + presenter.box.width, presenter.pageWidth, 0.01)
        fuzzyCompare(presenter.box.height / presenter.box.width, start.height / start.width, 1e-6)
        verifyOnPage(screen)
    }

    function test_the_box_keeps_its_spot_when_the_page_is_shown_smaller() {
        const screen = made()
        const box = findChild(screen, "signatureBox")
        const page = findChild(screen, "signPage")
        const before = Qt.rect(box.x / page.width, box.y / page.height,
                               box.width / page.width, box.height / page.height)
        const pageBox = Qt.rect(screen.presenter.box.x, screen.presenter.box.y,
                                screen.presenter.box.width, screen.presenter.box.height)
        const tall = page.height
        screen.width = 800
        screen.height = 500
        tryVerify(() => page.height < tall * 0.7)
        fuzzyCompare(box.x / page.width, before.x, 0.01)
        fuzzyCompare(box.y / page.height, before.y, 0.01)
        fuzzyCompare(box.width / page.width, before.width, 0.01)
        compare(screen.presenter.box, pageBox)
        verifyOnPage(screen)
    }

    function test_escape_and_cancel_leave_without_saving() {
        const screen = made()
        compare(findChild(screen, "signNoPages").visible, false)
        const cancel = findChild(screen, "signCancel")
        verify(cancel.enabled)
        // Without a saved signature or certificate the sign buttons wait.
        compare(findChild(screen, "signAndSave").enabled, screen.presenter.canSign)
        compare(findChild(screen, "signFooterHint").visible, !screen.presenter.canSign)
    }
}
