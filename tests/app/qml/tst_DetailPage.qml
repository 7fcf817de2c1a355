import QtQuick
import QtTest
import RzTest
import Rizozazez
import Detail
import Rizozazez.Testing

// The detail pane's page column over a queued PDF of the sample business
// whose page text and field boxes are stored: pointing at a field scrolls
// the page to its box and makes it stand out; the find bar opens with
// Ctrl+F, steps through its hits round the ends and closes again.
FrameTestCase {
    id: testCase
    name: "DetailPage"
    when: windowShown
    visible: true
    width: 1000
    height: 360

    Component {
        id: paneComponent

        DocumentDetail {
            width: testCase.width
            height: testCase.height
        }
    }

    property var pane: null
    property var pages: null

    function init() {
        Theme.chooseSkin("paper")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("en")
        TestSample.open()
        const id = TestSample.firstQueuedPdf()
        verify(id !== "")
        TestSample.storePage(id)
        pane = createTemporaryObject(paneComponent, testCase, {documentID: id, showPage: true})
        verify(pane)
        tryVerify(() => findChild(pane, "previewPages") !== null)
        pages = findChild(pane, "previewPages")
        tryVerify(() => pages.contentHeight > pages.height, patience, "the page is taller than the view")
    }

    function cleanup() {
        pane = null
        pages = null
        TestSample.close()
    }

    function box(field) {
        const page = findChild(pages, "page0")
        for (let i = 0; i < page.children.length; ++i) {
            const marks = page.children[i]
            for (let j = 0; j < marks.children.length; ++j)
                if (marks.children[j].objectName === "fieldBox" && marks.children[j].field === field)
                    return marks.children[j]
        }
        return null
    }

    function test_pointingAtAFieldScrollsItsBoxIntoViewAndMakesItStandOut() {
        const dated = box("doc_date")
        verify(dated, "the date's box is drawn")
        verify(box("vendor"))
        compare(dated.emphasized, false)
        compare(dated.border.width, 1)

        pages.contentY = pages.contentHeight - pages.height
        const page = findChild(pages, "page0")
        verify(page.y + dated.y < pages.contentY, "the box is above the view")
        pane.hoveredField = "doc_date"
        tryVerify(() => page.y + dated.y >= pages.contentY
                        && page.y + dated.y + dated.height <= pages.contentY + pages.height)
        compare(dated.emphasized, true)
        compare(dated.border.width, 1.5)
        compare(box("vendor").emphasized, false)

        // A field without a box: nothing moves, nothing stands out.
        pages.contentY = pages.contentHeight - pages.height
        const bottom = pages.contentY
        pane.hoveredField = "due_date"
        wait(50)
        compare(pages.contentY, bottom)
        compare(dated.emphasized, false)
        pane.hoveredField = undefined
    }

    function typeText(text) {
        for (let i = 0; i < text.length; ++i)
            keyClick(text[i])
    }

    function test_theFindBarStepsRoundTheEndsAndCloses() {
        const bar = findChild(pane, "findBar")
        const field = findChild(pane, "findField")
        const counter = findChild(pane, "findCounter")
        compare(bar.visible, false)
        keyClick(Qt.Key_F, Qt.ControlModifier)
        compare(pane.finding, true)
        tryCompare(field, "activeFocus", true)
        compare(AppModel.searchFocused, true)
        compare(counter.text, "")

        typeText("e")
        const count = pane.findHits.length
        verify(count >= 3, "words with an e: " + count)
        compare(pane.findIndex, 0)
        compare(counter.text, "1 of " + count)
        waitForRendering(bar)
        verify(counter.width >= counter.implicitWidth
               && counter.x + counter.width <= findChild(pane, "findPrevious").x,
               "the counter keeps its whole width beside the arrows")
        compare(findChild(pane, "findHitLine").text.indexOf("p. 1 · "), 0)

        keyClick(Qt.Key_Return)
        compare(pane.findIndex, 1)
        keyClick(Qt.Key_G, Qt.ControlModifier | Qt.ShiftModifier)
        compare(pane.findIndex, 0)
        keyClick(Qt.Key_G, Qt.ControlModifier | Qt.ShiftModifier)
        compare(pane.findIndex, count - 1, "previous from the first is the last")
        keyClick(Qt.Key_G, Qt.ControlModifier)
        compare(pane.findIndex, 0, "next from the last is the first")
        mouseClick(findChild(pane, "findNext"))
        compare(pane.findIndex, 1)

        // Another letter searches again from the first hit.
        typeText("zzq")
        compare(pane.findHits.length, 0)
        compare(pane.findIndex, 0)
        compare(counter.text, "No match")
        compare(findChild(pane, "findNext").enabled, false)
        keyClick(Qt.Key_G, Qt.ControlModifier)
        compare(pane.findIndex, 0)

        // Ctrl+F with the bar open keeps the text.
        keyClick(Qt.Key_F, Qt.ControlModifier)
        compare(pane.findText, "ezzq")

        keyClick(Qt.Key_Escape)
        compare(pane.finding, false)
        compare(pane.findText, "")
        compare(pane.findHits.length, 0)
        compare(AppModel.searchFocused, false)

        keyClick(Qt.Key_F, Qt.ControlModifier)
        compare(pane.finding, true)
        compare(field.text, "")
        compare(counter.text, "")
        // The bar lays itself out after it opens; a slow run must not click
        // before the button has its place.
        const done = findChild(pane, "findDone")
        tryVerify(() => done.visible && done.width > 0 && done.height > 0)
        waitForRendering(pane)
        mouseClick(done)
        tryCompare(pane, "finding", false)
    }

    function test_findNeedsThePageColumn() {
        pane.showPage = false
        keyClick(Qt.Key_F, Qt.ControlModifier)
        compare(pane.finding, false)
        pane.width = 599
        pane.showPage = true
        compare(findChild(pane, "pageColumn").visible, false)
        keyClick(Qt.Key_F, Qt.ControlModifier)
        compare(pane.finding, false)
        // From 600 wide the page shows, leaving the fields their room; a
        // wide pane gives it half.
        pane.width = 600
        tryCompare(findChild(pane, "pageColumn"), "width", 220)
        pane.width = 900
        tryCompare(findChild(pane, "pageColumn"), "width", 450)
    }
}
