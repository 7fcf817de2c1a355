import QtQuick
import QtTest
import RzTest
import Tools
import Rizozazez
import Rizozazez.Testing

// The redact sheet over the sample business: boxes drawn with the pointer
// land in page points and show where they were drawn, a drag too small adds
// nothing, the last box can be taken back, Cancel and Escape close the
// sheet, and a redaction that is saved and verified closes it with the
// confirmation.
FrameTestCase {
    id: testCase
    name: "RedactSheet"
    when: windowShown
    visible: true
    width: 1000
    height: 860

    Component {
        id: sheetComponent
        RedactSheet {}
    }

    SignalSpy {
        id: dismissals
        signalName: "dismissed"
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
        const sheet = createTemporaryObject(sheetComponent, testCase, { documentID: id })
        verify(sheet)
        tryVerify(() => sheet.presenter.pageShown)
        sheet.forceActiveFocus()
        dismissals.clear()
        dismissals.target = sheet
        return sheet
    }

    function test_drawn_boxes_land_in_page_points_and_the_last_one_is_undone() {
        const sheet = made()
        const presenter = sheet.presenter
        const page = findChild(sheet, "redactPage")
        const scale = page.width / presenter.pageWidth
        verify(scale > 0)
        // A one-page document shows no page switcher.
        verify(!findChild(sheet, "redactPreviousPage").visible)
        verify(!findChild(sheet, "redactPageLine").visible)
        compare(findChild(sheet, "redactCountLine").text, "0 boxes")
        verify(!findChild(sheet, "redactUndo").enabled)
        verify(!findChild(sheet, "redactSave").enabled)
        verify(findChild(sheet, "redactCancel").enabled)

        mouseDrag(page, 40, 60, 120, 80)
        compare(presenter.boxCount, 1)
        compare(findChild(sheet, "redactCountLine").text, "1 box")
        verify(!presenter.drawing)
        const box = findChild(sheet, "redactBox")
        verify(box)
        fuzzyCompare(box.x, 40, 2)
        fuzzyCompare(box.y, 60, 2)
        fuzzyCompare(box.width, 120, 2)
        fuzzyCompare(box.height, 80, 2)
        verify(findChild(sheet, "redactSave").enabled)

        // 3 points across is not a box; 4 is.
        mouseDrag(page, 300, 300, 3, 50)
        compare(presenter.boxCount, 1)
        mouseDrag(page, 300, 300, 4, 50)
        compare(presenter.boxCount, 2)

        mouseClick(findChild(sheet, "redactUndo"))
        compare(presenter.boxCount, 1)
        mouseClick(findChild(sheet, "redactUndo"))
        compare(presenter.boxCount, 0)
        verify(!findChild(sheet, "redactUndo").enabled)
        compare(dismissals.count, 0)
    }

    function test_cancel_and_escape_close_the_sheet_without_a_copy() {
        const before = AppModel.toast
        let sheet = made()
        mouseDrag(findChild(sheet, "redactPage"), 40, 60, 120, 80)
        mouseClick(findChild(sheet, "redactCancel"))
        compare(dismissals.count, 1)

        sheet = made()
        keyClick(Qt.Key_Escape)
        compare(dismissals.count, 1)
        compare(AppModel.toast, before)
    }

    function test_a_verified_redaction_closes_the_sheet_with_the_confirmation() {
        const sheet = made()
        // The page's top-left corner, where the sample's invoices print
        // nothing but margin.
        mouseDrag(findChild(sheet, "redactPage"), 6, 6, 30, 20)
        compare(sheet.presenter.boxCount, 1)
        mouseClick(findChild(sheet, "redactSave"))
        verify(sheet.presenter.working || dismissals.count === 1)
        tryCompare(dismissals, "count", 1, 180000)
        compare(AppModel.toast, "Redacted copy saved, verified")
    }
}
