import QtQuick
import QtTest
import RzTest
import Ledger
import Overlays
import Rizozazez
import Rizozazez.Testing

// The ledger screen over the sample business: the period tree chooses the
// period, the order links reorder the rows, the glass skin leaves the tree
// and header to the window; and the missing-rate sheet as the window shows it.
FrameTestCase {
    id: testCase
    name: "Ledger"
    when: windowShown
    visible: true
    width: 1300
    height: 800

    readonly property int ledger: 2

    Component {
        id: screenComponent
        LedgerScreen {
            anchors.fill: parent
        }
    }
    Component {
        id: sheetsComponent
        MainSheets {}
    }

    function init() {
        Theme.chooseSkin("paper")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("en")
        TestSample.open()
        AppModel.go(ledger)
    }

    function cleanup() {
        AppModel.ledger.ledgerSort = 0
        Language.setArabicIndicDigits(false)
        Language.chooseLanguage("en")
        TestSample.close()
    }

    function made() {
        const screen = createTemporaryObject(screenComponent, testCase)
        verify(screen)
        tryVerify(() => findChild(screen, "ledgerRow_2026-10-001") !== null)
        return screen
    }

    function monthRows(screen) {
        const list = findChild(screen, "ledgerTreeRows")
        const rows = []
        const children = list.contentItem.children
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            if (child.item && child.item.objectName.startsWith("treeMonth_"))
                rows.push(child.item)
        }
        return rows
    }

    function firstRowNumber(screen) {
        const list = findChild(screen, "ledgerRows")
        list.positionViewAtBeginning()
        return list.itemAtIndex(0).number
    }

    function test_theTreeChoosesThePeriodShown() {
        const screen = made()
        const months = monthRows(screen)
        verify(months.length >= 2)
        const selected = months.filter(row => row.selected)
        compare(selected.length, 1)
        compare(selected[0].objectName, "treeMonth_" + AppModel.selectedPeriodID)
        compare(findChild(screen, "ledgerTitle").text, "October 2026")

        const other = months.find(row => !row.selected)
        // The rows are made anew once the choice is drawn.
        const otherName = other.objectName
        mouseClick(other)
        compare("treeMonth_" + AppModel.selectedPeriodID, otherName)
        tryVerify(() => findChild(screen, "ledgerTitle").text !== "October 2026")
        tryVerify(() => monthRows(screen).filter(row => row.selected)[0].objectName
                        === otherName)
    }

    function test_theTopRowsAreDrawnWithTheirCells() {
        const screen = made()
        const list = findChild(screen, "ledgerRows")
        verify(list.count > 4)
        // The cells made in the background come last made, first done: the
        // top rows' are made with their rows, so the top is never drawn last.
        const top = findChild(list.itemAtIndex(0), "ledgerRowCells")
        verify(!top.asynchronous)
        compare(top.status, Loader.Ready)
        compare(findChild(list.itemAtIndex(0), "cellNumber").text, "\u200E2026-10-001")
        // The rest of a screenful is made a few rows a frame.
        verify(findChild(list.itemAtIndex(4), "ledgerRowCells").asynchronous)
    }

    function test_theOrderLinksReorderTheRows() {
        const screen = made()
        compare(firstRowNumber(screen), "2026-10-001")
        verify(findChild(screen, "sort_number").active)

        mouseClick(findChild(screen, "sort_date"))
        compare(AppModel.ledger.ledgerSort, 1)
        tryVerify(() => firstRowNumber(screen) === "2026-10-005")
        verify(findChild(screen, "sort_date").active)
        verify(!findChild(screen, "sort_number").active)

        mouseClick(findChild(screen, "sort_category"))
        tryVerify(() => firstRowNumber(screen) === "2026-10-004")

        mouseClick(findChild(screen, "sort_number"))
        tryVerify(() => firstRowNumber(screen) === "2026-10-001")
    }

    function test_glassLeavesTheTreeAndHeaderToTheWindow() {
        Theme.chooseSkin("glass")
        const screen = made()
        verify(!findChild(screen, "periodTreePane").visible)
        verify(!findChild(screen, "ledgerHeader").visible)
        verify(findChild(screen, "ledgerHeads").visible)
        // The totals are summed in the background after the rows.
        tryVerify(() => findChild(screen, "totalsStrip").visible)
    }

    function test_aPeriodNotOfTheBusinessShowsTheEmptyState() {
        const screen = made()
        AppModel.selectedPeriodID = "no such period"
        tryVerify(() => findChild(screen, "ledgerEmpty").visible)
        compare(findChild(screen, "ledgerEmpty").text,
                "A period appears when its first document is approved.")
    }

    function sheetOf(sheets) {
        tryVerify(() => findChild(sheets, "missingRateSheet") !== null)
        return findChild(sheets, "missingRateSheet")
    }

    function test_theRateSheetOpensWithTheNearestRateAndSaves() {
        const sheets = createTemporaryObject(sheetsComponent, testCase, { width: 900, height: 760 })
        TestSample.askRate("EUR", "2026-10-14", false, false)
        const sheet = sheetOf(sheets)
        const field = findChild(sheet, "rateField")
        const save = findChild(sheet, "rateSave")
        compare(save.text, "Save")
        verify(!findChild(sheet, "rateOnlyThis").visible)
        // The sample knows euro rates: the field opens with the nearest.
        verify(field.text !== "")
        compare(field.text, field.placeholderText)
        verify(findChild(sheet, "rateNearest").visible)
        // The offered rate is selected: what is typed replaces it.
        tryVerify(() => field.activeFocus)
        compare(field.selectedText, field.text)
        // In Arabic with Arabic-Indic digits the offered rate is written in
        // them, as the sheet's other numbers are, and still offered whole.
        const english = field.text
        Language.chooseLanguage("ar")
        Language.setArabicIndicDigits(true)
        tryVerify(() => field.text === field.placeholderText && field.text !== english)
        verify(/^[\u0660-\u0669\u066B]+$/.test(field.text), field.text)
        compare(field.selectedText, field.text)
        Language.setArabicIndicDigits(false)
        Language.chooseLanguage("en")
        tryCompare(field, "text", english)
        keyClick(Qt.Key_1)
        compare(field.text, "1")

        field.text = "  "
        verify(!save.enabled)
        // Return in the field still saves, and says why it cannot.
        field.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(findChild(sheet, "rateProblem").text,
                "That isn't a rate: type how many MAD one EUR was worth, a number above zero.")
        verify(AppModel.rates.ratePrompt !== undefined)

        const before = TestSample.typedRates()
        field.text = "10,95"
        verify(save.enabled)
        mouseClick(save)
        tryCompare(sheets, "current", "")
        compare(TestSample.typedRates(), before + 1)
    }

    function test_escapeClosesTheRateSheetWithoutStoring() {
        const sheets = createTemporaryObject(sheetsComponent, testCase, { width: 900, height: 760 })
        TestSample.askRate("USD", "2026-10-14", true, true)
        const sheet = sheetOf(sheets)
        compare(findChild(sheet, "rateSave").text, "Save and approve")
        verify(findChild(sheet, "rateOnlyThis").visible)
        const before = TestSample.typedRates()
        keyClick(Qt.Key_Escape)
        tryCompare(sheets, "current", "")
        compare(TestSample.typedRates(), before)
    }
}
