import QtQuick
import QtTest
import RzTest
import HandOver
import Rizozazez
import Rizozazez.Testing

// The hand-over screen over the sample business: the span buttons and the
// title bar's picker choose the span, the option boxes write the bundle's
// choices (the cover sheet's stays on), a build shows its progress and ends
// in the built state, and a failed build leaves nothing behind.
FrameTestCase {
    id: testCase
    name: "HandOverScreen"
    when: windowShown
    visible: true
    width: 1400
    height: 900

    Component {
        id: screenComponent
        HandOverScreen {
            anchors.fill: parent
        }
    }
    Component {
        id: pickerComponent
        HandOverSpanPicker {}
    }

    function init() {
        Theme.chooseSkin("paper")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("en")
        TestSample.open()
    }

    function cleanup() {
        const presenter = findChild(screenHolder, "handOverPresenter")
        if (presenter)
            presenter.chooseSpan("month")
        AppModel.handOver.lastBundleKey = ""
        AppModel.errorMessage = ""
        TestSample.close()
    }

    property Item screenHolder: null

    function made() {
        const screen = createTemporaryObject(screenComponent, testCase)
        verify(screen)
        screenHolder = screen
        tryVerify(() => findChild(screen, "handOverTitle").text === "October 2026")
        return screen
    }

    function option(screen, key) {
        const options = findChild(screen, "handOverPresenter").options
        for (let i = 0; i < options.length; ++i) {
            if (options[i].key === key)
                return options[i]
        }
        return null
    }

    function test_spanButtonsChooseTheSpanAroundThePeriod() {
        const screen = made()
        const presenter = findChild(screen, "handOverPresenter")
        compare(presenter.span, "month")
        verify(!findChild(screen, "handOverCustomRange").visible)

        mouseClick(findChild(screen, "span_year"))
        tryCompare(presenter, "span", "year")
        tryVerify(() => findChild(screen, "handOverTitle").text !== "October 2026")
        const yearTitle = findChild(screen, "handOverTitle").text

        mouseClick(findChild(screen, "span_custom"))
        tryCompare(presenter, "span", "custom")
        tryVerify(() => findChild(screen, "handOverCustomRange").visible)
        verify(presenter.fromIndex >= 0)
        verify(presenter.toIndex >= presenter.fromIndex)
        verify(findChild(screen, "handOverTitle").text !== yearTitle)

        mouseClick(findChild(screen, "span_month"))
        tryCompare(findChild(screen, "handOverTitle"), "text", "October 2026")
    }

    function test_theRangePickersKeepShowingTheRangeAfterAChoice() {
        const screen = made()
        const presenter = findChild(screen, "handOverPresenter")
        mouseClick(findChild(screen, "span_custom"))
        tryVerify(() => findChild(screen, "handOverCustomRange").visible)
        const from = findChild(screen, "customFrom")
        const to = findChild(screen, "customTo")
        verify(presenter.months.length >= 2)
        // From past To drags To along; To before From then drags From back:
        // each picker shows the end the bundle is built for.
        const latest = presenter.months[presenter.months.length - 1]
        from.choose(presenter.months.length - 1)
        tryCompare(to, "currentLabel", latest)
        tryCompare(from, "currentLabel", latest)
        const earliest = presenter.months[0]
        to.choose(0)
        tryCompare(from, "currentLabel", earliest)
        tryCompare(to, "currentLabel", earliest)
        compare(from.selection, presenter.fromIndex)
        compare(to.selection, presenter.toIndex)
        compare(presenter.months[presenter.fromIndex], earliest)
        compare(presenter.months[presenter.toIndex], earliest)
    }

    function test_theTitleBarPickerChoosesThroughTheSameOperation() {
        Theme.chooseSkin("glass")
        const screen = made()
        const presenter = findChild(screen, "handOverPresenter")
        // The paper skin's buttons give way to the title bar's picker.
        verify(!findChild(screen, "handOverSpanButtons").visible)
        const picker = createTemporaryObject(pickerComponent, testCase)
        tryVerify(() => findChild(picker, "segment:quarter") !== null)
        mouseClick(findChild(picker, "segment:quarter"))
        tryCompare(presenter, "span", "quarter")
        tryCompare(picker, "selection", "quarter")
    }

    function test_theBoxesWriteTheChoicesAndTheCoverSheetStaysOn() {
        const screen = made()
        const presenter = findChild(screen, "handOverPresenter")
        tryVerify(() => presenter.contentsDetail.indexOf("ledger.xlsx") >= 0)
        const clicked = findChild(screen, "option_xlsx")
        mouseClick(clicked)
        tryVerify(() => presenter.contentsDetail.indexOf("ledger.xlsx") < 0)
        compare(option(screen, "xlsx").checked, false)
        mouseClick(clicked)
        tryVerify(() => option(screen, "xlsx").checked)

        const cover = findChild(screen, "option_cover")
        verify(!cover.enabled)
        mouseClick(cover)
        compare(option(screen, "cover").checked, true)
        verify(cover.checked)
    }

    function test_aBuildShowsItsProgressThenStillMatches() {
        const screen = made()
        const presenter = findChild(screen, "handOverPresenter")
        verify(findChild(screen, "saveBundle").enabled)
        verify(!findChild(screen, "showBundle").visible)
        // No folder is asked for here: the build alone runs.
        mouseClick(findChild(screen, "saveBundle"))
        compare(AppModel.busy.length, 1)
        verify(AppModel.busy[0].indexOf("Building the bundle") >= 0)
        tryCompare(AppModel.busy, "length", 0, 60000)
        compare(AppModel.errorMessage, "")
        tryCompare(presenter, "built", true)
        tryVerify(() => findChild(screen, "showBundle").visible)
        const value = findChild(findChild(screen, "detailBundle"), "detailValue")
        verify(value.text.endsWith(".zip"))

        // Other choices: no longer the bundle on screen; back: it is again.
        const clicked = findChild(screen, "option_eInvoices")
        mouseClick(clicked)
        tryCompare(presenter, "built", false)
        compare(findChild(screen, "option_eInvoices"), clicked)
        mouseClick(findChild(screen, "option_eInvoices"))
        tryCompare(presenter, "built", true)
    }

    // The closed September has two late documents: the row beside "also"
    // names them, and its button builds their bundle and hands it on.
    function test_aClosedMonthsSupplementIsNamedAndBuilt() {
        AppModel.selectedPeriodID = TestSample.periodID("2026-09-01")
        const screen = createTemporaryObject(screenComponent, testCase)
        verify(screen)
        screenHolder = screen
        tryVerify(() => findChild(screen, "handOverTitle").text === "September 2026")
        const button = findChild(screen, "buildSupplement")
        tryVerify(() => button.visible && button.width > 0 && button.height > 0)
        compare(button.Accessible.name, "Supplement · 2 documents · build")
        mouseClick(button)
        tryCompare(AppModel.busy, "length", 0, 60000)
        compare(AppModel.errorMessage, "")
        tryVerify(() => !findChild(screen, "detailSupplement").visible)
        AppModel.selectedPeriodID = TestSample.periodID("2026-10-01")
    }

    function test_aFailedBuildSaysWhyAndLeavesNothingHalfWritten() {
        const screen = made()
        const presenter = findChild(screen, "handOverPresenter")
        TestSample.blockExports()
        const before = TestSample.exportsEntries()
        mouseClick(findChild(screen, "handToMail"))
        tryCompare(AppModel.busy, "length", 0, 60000)
        verify(AppModel.errorMessage.length > 0)
        compare(presenter.built, false)
        compare(TestSample.exportsEntries(), before)
        verify(!findChild(screen, "showBundle").visible)
    }
}
