import QtQuick
import QtTest
import RzTest
import Tools
import Rizozazez
import Rizozazez.Tools
import Rizozazez.Testing

// The tool sheet's forms over the sample business: a range typed into the
// page field, the sentence of a range that does not read, the split's box
// turning the sheet into one that makes documents, and the main button.
FrameTestCase {
    id: testCase
    name: "ToolSheet"
    when: windowShown
    visible: true
    width: 700
    height: 600

    Rectangle {
        anchors.fill: parent
        color: Theme.palette.solidGround
    }

    Component {
        id: sheetComponent
        ToolSheetView {
            anchors.centerIn: parent
        }
    }
    Component {
        id: actionsComponent
        ToolsMenuActions {
            model: AppModel
        }
    }
    Component {
        id: spyComponent
        SignalSpy {}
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

    // The sheet of `kind` for the first queued PDF, shown.
    function openSheet(kind) {
        const actions = createTemporaryObject(actionsComponent, testCase,
                                              { documentID: TestSample.firstQueuedPdf() })
        actions.open(kind)
        const sheet = createTemporaryObject(sheetComponent, testCase)
        waitForRendering(sheet)
        return sheet
    }

    function spyOn(target, signalName) {
        return createTemporaryObject(spyComponent, testCase, { target: target, signalName: signalName })
    }

    function typeInto(field, text) {
        mouseClick(field)
        for (let i = 0; i < text.length; ++i)
            keyClick(text[i])
    }

    function test_aBadRangeKeepsTheSheetOpenWithItsSentence() {
        const sheet = openSheet("removePages")
        const dismissed = spyOn(sheet, "dismissed")
        const pages = findChild(sheet, "toolSheetPages")
        const problem = findChild(sheet, "toolSheetProblem")
        const main = findChild(sheet, "toolSheetMain")
        compare(findChild(sheet, "toolSheetHeading").text, "Remove pages")
        compare(pages.placeholderText, "2, 4-5")
        verify(!problem.visible)
        verify(main.enabled, "an empty field leaves the button enabled")

        mouseClick(main)
        compare(problem.text, "“” isn't a page range. Write it like 1-3, 4, 5-8.")
        typeInto(pages, "99")
        compare(sheet.form.text, "99")
        verify(!problem.visible, "the sentence was about the text before")
        keyClick(Qt.Key_Return)
        verify(problem.text.startsWith("“99” goes past the last page: the document has "), problem.text)
        compare(dismissed.count, 0)

        keyClick(Qt.Key_Escape)
        compare(dismissed.count, 1)
    }

    function test_aSplitIntoCopiesClosesTheSheetAndConfirms() {
        const sheet = openSheet("split")
        const dismissed = spyOn(sheet, "dismissed")
        const header = findChild(sheet, "toolSheetHeader")
        const main = findChild(sheet, "toolSheetMain")
        const box = findChild(sheet, "toolSheetAsDocuments")
        compare(header.label, "Tools · a copy; the original stays as received")
        compare(main.text, "Save as copy")

        mouseClick(box)
        compare(header.label, "Tools · new documents, in review")
        compare(main.text, "Make documents")
        mouseClick(box)
        compare(main.text, "Save as copy")

        typeInto(findChild(sheet, "toolSheetPages"), "1")
        mouseClick(main)
        compare(dismissed.count, 1)
        compare(AppModel.toast, "Split into 1 copy")
    }

    function test_aFreshStampSheetSavesAPaidCopy() {
        const sheet = openSheet("stamp")
        const dismissed = spyOn(sheet, "dismissed")
        compare(findChild(sheet, "toolSheetStampWord").currentLabel, "PAID")
        compare(findChild(sheet, "toolSheetStampPlace").currentLabel, "Top right")
        verify(findChild(sheet, "toolSheetWithDate").checked)
        verify(!findChild(sheet, "toolSheetWatermark").checked)
        verify(!findChild(sheet, "toolSheetPages").visible)
        mouseClick(findChild(sheet, "toolSheetMain"))
        compare(dismissed.count, 1)
        compare(AppModel.toast, "Stamped copy saved")
    }
}
