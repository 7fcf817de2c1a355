import QtQuick
import QtTest
import RzTest
import Overlays
import Rizozazez
import Rizozazez.Testing

// The intake report as the main window presents it: files handed over that
// brought nothing are listed with why once the run is over, and the sheet
// closes with its button, Return or Escape, emptying the model's report.
FrameTestCase {
    id: testCase
    name: "IntakeReportSheet"
    when: windowShown
    visible: true
    width: 900
    height: 760

    Rectangle {
        anchors.fill: parent
        color: Theme.palette.solidGround
    }

    Component {
        id: sheetsComponent
        MainSheets {}
    }

    property var sheets: null

    function init() {
        Theme.chooseSkin("paper")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("en")
        TestSample.open()
        sheets = createTemporaryObject(sheetsComponent, testCase)
        verify(sheets)
    }

    function cleanup() {
        for (let i = 0; i < 5 && sheets && sheets.current !== ""; ++i)
            sheets.closeCurrent()
        Language.chooseLanguage("en")
        TestSample.close()
    }

    function handOver() {
        TestSample.addFiles({ "notes.txt": "not a document", "todo.md": "- call the bank" })
        tryCompare(sheets, "current", "intakeReport", 20000)
        const sheet = findChild(sheets, "intakeReportSheet")
        verify(sheet)
        waitForRendering(sheet)
        return sheet
    }

    function test_theRefusedFilesAreListedWithWhy() {
        const sheet = handOver()
        compare(findChild(sheet, "intakeReportTitle").text, "2 files weren't added")
        compare(findChild(sheet, "intakeReportSummary").text, AppModel.toast)
        const files = findChild(sheet, "intakeReportFiles")
        compare(files.count, 2)
        compare(sheet.report.files[0].name, "notes.txt")
        compare(sheet.report.files[0].reason, "not a kind of file it reads")
        compare(sheet.report.files[1].name, "todo.md")
        verify(AppModel.busy.length === 0)
    }

    function test_closing_data() {
        return [{ tag: "OK", key: 0 }, { tag: "Return", key: Qt.Key_Return },
                { tag: "Escape", key: Qt.Key_Escape }]
    }

    function test_closing(data) {
        const sheet = handOver()
        if (data.key === 0)
            mouseClick(findChild(sheet, "intakeReportOK"))
        else
            keyClick(data.key)
        tryCompare(sheets, "current", "")
        // The report went with the sheet: nothing brings it back.
        wait(50)
        compare(sheets.current, "")
    }

    function test_theTitleIsTranslated() {
        Language.chooseLanguage("ar")
        const sheet = handOver()
        verify(findChild(sheet, "intakeReportTitle").text.indexOf("لم") >= 0)
    }
}
