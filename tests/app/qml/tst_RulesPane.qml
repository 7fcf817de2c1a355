import QtQuick
import QtTest
import RzTest
import Rules
import Rizozazez
import Rizozazez.Testing

// The rules pane, its export and import sheets and the review settings pane
// over the sample business.
FrameTestCase {
    id: testCase
    name: "RulesPane"
    when: windowShown
    visible: true
    width: 760
    height: 900

    Component {
        id: paneComponent
        RulesPane {
            width: 760
            height: 900
        }
    }
    Component {
        id: reviewComponent
        ReviewSettingsPane {
            width: 760
            height: 900
        }
    }
    Component {
        id: importComponent
        RulesImportSheet {}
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

    // The items named `name` in the column that holds the item `anchor`,
    // at whatever depth.
    function rowsNamed(pane, anchor, name) {
        const found = []
        const gather = item => {
            for (let i = 0; i < item.children.length; ++i) {
                if (item.children[i].objectName === name)
                    found.push(item.children[i])
                gather(item.children[i])
            }
        }
        gather(findChild(pane, anchor).parent)
        return found
    }

    function rows(pane) {
        return rowsNamed(pane, "rulesTitle", "rulesRow")
    }

    // Clicks a control of a row once the rebuilt rows are laid out.
    function clickRow(pane, index, name) {
        waitForItemPolished(findChild(pane, "rulesTitle").parent)
        // The rows stand in a column of their own inside the pane's layout.
        const row = rows(pane)[index]
        waitForItemPolished(row.parent)
        mouseClick(findChild(row, name))
    }

    function names(pane) {
        return rows(pane).map(row => findChild(row, "rulesRowName").text)
    }

    function test_emptyPaneOffersTheButtonsAndTheSwitch() {
        const pane = createTemporaryObject(paneComponent, testCase)
        waitForRendering(pane)
        compare(rows(pane).length, 0)
        verify(findChild(pane, "rulesEmpty").visible)
        verify(findChild(pane, "rulesNew").visible)
        verify(findChild(pane, "rulesExport").visible)
        verify(findChild(pane, "rulesImport").visible)
        verify(findChild(pane, "rulesSuggest").checked)
        verify(!findChild(pane, "rulesProblem").visible)
    }

    function test_aLoneRuleCannotMove() {
        TestSample.addRule("Hostpoint")
        const pane = createTemporaryObject(paneComponent, testCase)
        tryVerify(() => rows(pane).length === 1)
        const row = rows(pane)[0]
        for (const name of ["rulesRowEarlier", "rulesRowLater"]) {
            const arrow = findChild(row, name)
            verify(!arrow.enabled, name)
            compare(arrow.opacity, 0.25, name)
        }
        verify(!findChild(pane, "rulesEmpty").visible)
    }

    function test_rowsMoveSwitchOffAndGoAway() {
        for (const name of ["One", "Two", "Three"])
            TestSample.addRule(name)
        const pane = createTemporaryObject(paneComponent, testCase)
        tryVerify(() => rows(pane).length === 3)
        verify(findChild(rows(pane)[1], "rulesRowEarlier").enabled)
        clickRow(pane, 1, "rulesRowEarlier")
        tryVerify(() => names(pane).join() === "Two,One,Three")

        clickRow(pane, 1, "rulesRowSwitch")
        tryVerify(() => !findChild(rows(pane)[1], "rulesRowSwitch").checked)
        compare(names(pane).join(), "Two,One,Three")
        compare(findChild(rows(pane)[1], "rulesRowName").color, Theme.palette.textSecondary)

        clickRow(pane, 0, "rulesRowDelete")
        tryVerify(() => names(pane).join() === "One,Three")
    }

    function test_aRefusedChangeShowsItsSentenceUntilOneGoesThrough() {
        TestSample.addRule("Hostpoint")
        const pane = createTemporaryObject(paneComponent, testCase)
        tryVerify(() => rows(pane).length === 1)
        TestSample.setArchived(true)
        clickRow(pane, 0, "rulesRowSwitch")
        const problem = findChild(pane, "rulesProblem")
        tryVerify(() => problem.visible)
        verify(problem.text.indexOf("archived") >= 0, problem.text)
        verify(findChild(rows(pane)[0], "rulesRowSwitch").checked)

        TestSample.setArchived(false)
        clickRow(pane, 0, "rulesRowSwitch")
        tryVerify(() => !problem.visible)
        tryVerify(() => !findChild(rows(pane)[0], "rulesRowSwitch").checked)
    }

    function test_newAndEditOpenTheEditorOnTheirRule() {
        const id = TestSample.addRule("Hostpoint")
        const pane = createTemporaryObject(paneComponent, testCase)
        tryVerify(() => rows(pane).length === 1)

        mouseClick(findChild(pane, "rulesNew"))
        let editor = findChild(pane, "ruleEditor")
        verify(editor)
        compare(editor.ruleID, "")
        editor.closed()
        tryVerify(() => findChild(pane, "ruleEditor") === null)

        clickRow(pane, 0, "rulesRowEdit")
        editor = findChild(pane, "ruleEditor")
        verify(editor)
        compare(editor.ruleID, id)
    }

    function test_theExportSheetStaysOpenWithTheModelsSentence() {
        TestSample.close()
        const pane = createTemporaryObject(paneComponent, testCase)
        mouseClick(findChild(pane, "rulesExport"))
        const sheet = findChild(pane, "rulesExportSheet")
        verify(sheet)
        verify(!findChild(sheet, "rulesExportIdentifiers").checked)
        mouseClick(findChild(sheet, "rulesExportIdentifiers"))
        verify(findChild(sheet, "rulesExportIdentifiers").checked)
        sheet.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(findChild(sheet, "rulesExportProblem").text, "No store is open.")
        verify(findChild(pane, "rulesExportSheet") !== null)
        keyClick(Qt.Key_Escape)
        tryVerify(() => findChild(pane, "rulesExportSheet") === null)

        // Opened again, it starts over.
        mouseClick(findChild(pane, "rulesExport"))
        const again = findChild(pane, "rulesExportSheet")
        verify(!findChild(again, "rulesExportIdentifiers").checked)
        verify(!findChild(again, "rulesExportProblem").visible)
    }

    function test_anImportOfNothingNewCannotBeConfirmed() {
        const sheet = createTemporaryObject(importComponent, testCase)
        let closed = 0
        sheet.closed.connect(() => ++closed)
        compare(findChild(sheet, "rulesImportTitle").text, "Everything in this file is already here.")
        verify(!findChild(sheet, "rulesImportConfirm").enabled)
        verify(!findChild(sheet, "rulesImportConflictsLabel").visible)
        sheet.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(closed, 0)
        verify(!findChild(sheet, "rulesImportProblem").visible)
        keyClick(Qt.Key_Escape)
        compare(closed, 1)
    }

    function test_reviewSettingsWriteThroughAndVendorsShowTheirSightings() {
        const pane = createTemporaryObject(reviewComponent, testCase)
        waitForRendering(pane)
        const auto = findChild(pane, "reviewAutoApprove")
        verify(!auto.checked)
        mouseClick(auto)
        tryVerify(() => findChild(pane, "reviewAutoApprove").checked)

        const threshold = findChild(pane, "reviewThreshold")
        compare(threshold.options.map(o => o.label).join("|"), "90 %|95 %|98 %|100 %")
        compare(threshold.currentLabel, "95 %")

        const vendorSwitch = () => findChild(rowsNamed(pane, "reviewSettingsTitle", "reviewVendor")[0],
                                             "reviewVendorSwitch")
        const was = vendorSwitch().checked
        mouseClick(vendorSwitch())
        tryVerify(() => vendorSwitch().checked === !was)
        tryVerify(() => findChild(pane, "reviewLearned").text.indexOf("has learned the layout of") >= 0)
    }

    // The learned layouts stay on the machine the program runs on, whatever it is.
    function test_learnedLayoutsStayOnThisComputer() {
        const pane = createTemporaryObject(reviewComponent, testCase)
        waitForRendering(pane)
        const row = findChild(pane, "reviewLearnedRow")
        const endings = [["en", "This stays on this computer."],
                         ["fr", "Cela reste sur cet ordinateur."],
                         ["ar", "يبقى هذا على هذا الحاسوب."]]
        for (const [language, ending] of endings) {
            Language.chooseLanguage(language)
            verify(row.note.endsWith(ending), language + ": " + row.note)
        }
    }
}
