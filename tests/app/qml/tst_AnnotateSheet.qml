import QtQuick
import QtTest
import RzTest
import Annotate
import Rizozazez
import Rizozazez.Entry
import Rizozazez.Testing
import Shell

// The annotate sheet over a PDF of the sample business, worked with the
// pointer and the keyboard: every kind of mark drawn by dragging shows in
// its colour where it was drawn, a text box is typed, and the footer's
// buttons and keys follow the marks and the open entry.
FrameTestCase {
    id: testCase
    name: "AnnotateSheet"
    when: windowShown
    visible: true
    width: 1000
    height: 860

    property bool closed: false

    // The window's menus: while the sheet shows, their Undo and Redo (and
    // Ctrl+Z, Ctrl+Shift+Z) take back and repeat its marks.
    MainMenus {
        id: menus
        width: testCase.width
    }

    Component {
        id: sheetComponent
        AnnotateSheet {
            onDismissed: testCase.closed = true
        }
    }

    function init() {
        Theme.chooseSkin("paper")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("en")
        TestSample.open()
        closed = false
    }

    function cleanup() {
        TestSample.close()
    }

    function made() {
        const id = TestSample.firstQueuedPdf()
        verify(id !== "")
        const sheet = createTemporaryObject(sheetComponent, testCase, { documentID: id })
        verify(sheet)
        tryVerify(() => sheet.presenter.pageShown)
        sheet.forceActiveFocus()
        return sheet
    }

    function pick(sheet, name) {
        // The tool bar's buttons are made anew when a choice changes, and
        // the ones of the last change stay in the bar, first, until they are
        // deleted: the one to click is the only one left of its name.
        tryVerify(() => named(sheet, name) === 1, patience, name)
        mouseClick(findChild(sheet, name))
    }

    function named(item, name) {
        let count = item.objectName === name ? 1 : 0
        for (let i = 0; i < item.children.length; ++i)
            count += named(item.children[i], name)
        return count
    }

    // How far the colour shown near a point of the page (within 3 pixels)
    // comes closest to `rgb`: 0 for that very colour.
    function distanceNear(sheet, x, y, rgb) {
        // The picture of the whole sheet (it sits at the window's corner), at
        // the page's point.
        const image = grabImage(sheet)
        const at = findChild(sheet, "annotatePage").mapToItem(sheet, x, y)
        let best = 3
        for (let dx = -3; dx <= 3; ++dx) {
            for (let dy = -3; dy <= 3; ++dy) {
                const c = image.pixel(Math.round(at.x) + dx, Math.round(at.y) + dy)
                const d = Math.abs(c.r - rgb[0]) + Math.abs(c.g - rgb[1]) + Math.abs(c.b - rgb[2])
                best = Math.min(best, d)
            }
        }
        return best
    }

    function test_each_kind_of_mark_is_drawn_where_the_pointer_went() {
        const sheet = made()
        const presenter = sheet.presenter
        const page = findChild(sheet, "annotateDrawing")
        verify(page.width > 300 && page.height > 300)

        // Each in its colour on the white page; a highlight lets the page
        // show through (40 % green over white).
        const cases = [
            { tool: "annotateTool_pencil-tip", colour: "annotateColour_blue",
              from: [60, 60], by: [120, 0], ink: [120, 60], rgb: [0.10, 0.38, 0.86] },
            { tool: "annotateTool_highlighter", colour: "annotateColour_green",
              from: [60, 120], by: [150, 30], ink: [130, 135], rgb: [0.664, 0.848, 0.708] },
            { tool: "annotateTool_arrow-up-right", colour: "annotateColour_red",
              from: [60, 220], by: [160, 0], ink: [100, 220], rgb: [0.84, 0.15, 0.13] },
            { tool: "annotateTool_rectangle", colour: "annotateColour_purple",
              from: [60, 280], by: [150, 60], ink: [130, 280], rgb: [0.52, 0.25, 0.78] },
        ]
        pick(sheet, "annotateWidth_2")
        compare(presenter.width, 5)
        for (let i = 0; i < cases.length; ++i) {
            const c = cases[i]
            pick(sheet, c.tool)
            pick(sheet, c.colour)
            verify(distanceNear(sheet, c.ink[0], c.ink[1], c.rgb) > 0.3, c.tool + " before")
            mouseDrag(page, c.from[0], c.from[1], c.by[0], c.by[1])
            compare(presenter.markCount, i + 1, c.tool)
            const off = distanceNear(sheet, c.ink[0], c.ink[1], c.rgb)
            verify(off < 0.12, c.tool + " drew " + off + " away from its colour at " + c.ink)
        }
        // The highlighter kept its own colour; the others took theirs.
        compare(presenter.highlightColour, "green")
        compare(presenter.penColour, "purple")

        // A sticky note is a click, then its words.
        pick(sheet, "annotateTool_note-text")
        mouseClick(page, 300, 400)
        const field = findChild(sheet, "annotateDraft")
        tryVerify(() => field.activeFocus)
        keyClick(Qt.Key_O, Qt.ShiftModifier)
        keyClick(Qt.Key_K)
        keyClick(Qt.Key_Return)
        compare(presenter.markCount, 5)
        verify(distanceNear(sheet, 306, 404, [0.52, 0.25, 0.78]) < 0.12, "the note's square")
        compare(findChild(sheet, "annotateMarkCount").text, "5 marks")
    }

    function test_a_text_box_is_typed_where_the_page_was_clicked() {
        const sheet = made()
        const presenter = sheet.presenter
        const page = findChild(sheet, "annotateDrawing")
        pick(sheet, "annotateTool_character-textbox")
        verify(findChild(sheet, "annotateTextSize").visible)
        verify(!findChild(sheet, "annotateWidths").visible)

        mouseClick(page, 100, 150)
        const entry = findChild(sheet, "annotateEntry")
        tryVerify(() => entry.visible)
        fuzzyCompare(entry.x, 100, 1)
        fuzzyCompare(entry.y, 154, 1)
        const add = findChild(sheet, "annotateAdd")
        verify(!add.enabled, "nothing typed yet")
        verify(!findChild(sheet, "annotateSave").enabled)
        verify(!findChild(sheet, "annotateUndo").enabled)
        keyClick(Qt.Key_Space)
        verify(!add.enabled, "blanks only")
        for (const key of [Qt.Key_P, Qt.Key_A, Qt.Key_I, Qt.Key_D])
            keyClick(key)
        compare(presenter.draft, " paid")
        verify(add.enabled)
        mouseClick(add)
        verify(!entry.visible)
        compare(presenter.markCount, 1)
        // The words are drawn in red from the click down.
        let inked = 0
        const image = grabImage(sheet)
        const corner = findChild(sheet, "annotatePage").mapToItem(sheet, 100, 150)
        for (let x = corner.x; x < corner.x + 40; ++x) {
            for (let y = corner.y; y < corner.y + 25; ++y) {
                const c = image.pixel(x, y)
                if (c.r - c.g > 0.3)
                    ++inked
            }
        }
        verify(inked > 10, "ink under the click: " + inked)

        // Undo and Redo by their keys; none while an entry is open.
        compare(Menus.sheetUndo, presenter)
        compare(Menus.undoTitle, "Undo")
        keySequence(StandardKey.Undo)
        compare(presenter.markCount, 0)
        keySequence(StandardKey.Redo)
        compare(presenter.markCount, 1)
        mouseClick(page, 300, 300)
        tryVerify(() => entry.visible)
        sheet.forceActiveFocus()
        keySequence(StandardKey.Undo)
        compare(presenter.markCount, 1, "the open entry keeps Undo off")
        // A click elsewhere on the page settles the blank entry: no mark.
        mouseClick(page, 20, 20)
        verify(!presenter.writing)
        compare(presenter.markCount, 1)
    }

    function test_the_footer_follows_the_marks_and_cancel_drops_them() {
        const sheet = made()
        const presenter = sheet.presenter
        compare(presenter.pageCount, 1)
        verify(!findChild(sheet, "annotatePreviousPage").visible, "one page: no page switcher")
        verify(!findChild(sheet, "annotatePageLine").visible)
        compare(findChild(sheet, "annotateMarkCount").text, "0 marks")
        const save = findChild(sheet, "annotateSave")
        verify(!save.enabled)

        mouseClick(findChild(sheet, "annotateDrawing"), 50, 50)
        compare(presenter.markCount, 1, "a pen click is a dot")
        verify(save.enabled)
        verify(findChild(sheet, "annotateUndo").enabled)
        verify(!findChild(sheet, "annotateRedo").enabled)
        mouseClick(findChild(sheet, "annotateUndo"))
        verify(findChild(sheet, "annotateRedo").enabled)
        verify(!save.enabled)

        keyClick(Qt.Key_Escape)
        verify(testCase.closed, "Escape cancels")
    }

    function test_saving_closes_the_sheet_with_the_confirmation() {
        const sheet = made()
        mouseDrag(findChild(sheet, "annotateDrawing"), 40, 40, 100, 20)
        mouseClick(findChild(sheet, "annotateFlatten"))
        verify(sheet.presenter.flatten)
        keySequence(StandardKey.Save)
        tryVerify(() => testCase.closed, 60000)
        compare(AppModel.toast, "Annotated copy saved, marks flattened into the pages")
    }
}
