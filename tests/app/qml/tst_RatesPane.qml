import QtQuick
import QtTest
import RzTest
import Rizozazez
import Rizozazez.Ledger
import Rizozazez.Testing
import Settings

FrameTestCase {
    id: testCase
    name: "RatesPane"
    when: windowShown
    visible: true
    width: 720
    height: 900

    Component {
        id: paneComponent

        RatesPane {
            width: 720
            height: 900
        }
    }

    // The main window's rate sheet, without its window.
    RateSheetPresenter {
        id: sheet

        model: AppModel
    }

    function init() {
        TestSample.open()
    }

    function cleanup() {
        sheet.cancel()
        TestSample.close()
    }

    function typedLines(pane) {
        const lines = []
        for (let i = 0; i < pane.children.length; ++i)
            collect(pane.children[i], lines)
        return lines
    }

    function collect(item, lines) {
        if (item.objectName === "typedRate" && item.visible)
            lines.push(item)
        for (let i = 0; i < item.children.length; ++i)
            collect(item.children[i], lines)
    }

    function test_a_dirham_business_fetches_from_its_bank_and_explains_older_days() {
        const pane = createTemporaryObject(paneComponent, testCase)
        waitForRendering(pane)
        compare(findChild(pane, "fetchRatesBox").text, "From Bank Al-Maghrib")
        verify(findChild(pane, "olderDirhamRow").visible)
        verify(findChild(pane, "noTypedRates").visible)
        compare(typedLines(pane).length, 0)
    }

    function test_unticking_the_download_disables_fetch_now_at_once() {
        const pane = createTemporaryObject(paneComponent, testCase)
        waitForRendering(pane)
        const box = findChild(pane, "fetchRatesBox")
        verify(box.checked)
        verify(findChild(pane, "fetchNow").enabled)
        mouseClick(box)
        verify(!box.checked)
        verify(!findChild(pane, "fetchNow").enabled)
        // Stored: a pane made anew reads it back.
        const again = createTemporaryObject(paneComponent, testCase)
        verify(!findChild(again, "fetchRatesBox").checked)
    }

    function test_a_typed_rate_is_listed_changed_in_the_sheet_and_deleted() {
        TestSample.askRate("USD", "2026-10-14", false, false)
        compare(sheet.save("9.5", false), "")
        const pane = createTemporaryObject(paneComponent, testCase)
        waitForRendering(pane)
        tryCompare(findChild(pane, "noTypedRates"), "visible", false)
        const lines = typedLines(pane)
        compare(lines.length, 1)
        compare(findChild(lines[0], "typedRateValue").text, "1\u00a0USD = 9.5\u00a0MAD")
        compare(findChild(lines[0], "typedRateDay").text, "on 14\u00A0Oct\u00A02026")

        mouseClick(findChild(lines[0], "changeTypedRate"))
        verify(sheet.shown)
        compare(sheet.title, "USD on 14\u00A0Oct\u00A02026?")
        verify(!sheet.hasDocument)
        sheet.cancel()

        mouseClick(findChild(lines[0], "deleteTypedRate"))
        tryCompare(findChild(pane, "noTypedRates"), "visible", true)
        compare(TestSample.typedRates(), 0)
    }
}
