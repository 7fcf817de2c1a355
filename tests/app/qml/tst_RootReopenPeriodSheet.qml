import QtQuick
import QtTest
import RzTest
import Root
import Rizozazez

FrameTestCase {
    id: testCase
    name: "RootReopenPeriodSheet"
    when: windowShown
    visible: true
    width: 520
    height: 420

    Rectangle {
        id: stage
        anchors.fill: parent
        color: Theme.palette.solidGround
    }

    Component {
        id: reopenSheet
        ReopenPeriodSheet {
            periodID: "period-10"
            label: "October 2026"
        }
    }

    SignalSpy {
        id: submitted
        signalName: "submitted"
    }
    SignalSpy {
        id: dismissed
        signalName: "dismissed"
    }

    function made() {
        const sheet = createTemporaryObject(reopenSheet, stage)
        verify(sheet)
        submitted.target = sheet
        dismissed.target = sheet
        submitted.clear()
        dismissed.clear()
        sheet.forceActiveFocus()
        waitForRendering(sheet)
        return sheet
    }

    function init() {
        Theme.chooseSkin("paper")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("en")
    }

    function test_namesThePeriodAndStartsEmpty() {
        const sheet = made()
        compare(sheet.reason, "")
        compare(sheet.width, 480)
        compare(findChild(sheet, "reopenButton").text, "Reopen October 2026")
        verify(!findChild(sheet, "reopenButton").enabled)
        verify(findChild(sheet, "reasonField").activeFocus)
        const file = testOutputFolder + "/reopen-period-sheet.png"
        grabImage(sheet).save(file)
        compare(screenPictures.faults(file), "")
    }

    // In glass the window's ground is translucent: the sheet stands on an
    // opaque card so that the screen beneath does not print through.
    function test_theSheetHidesWhatLiesBeneathInEverySkin() {
        const sheet = made()
        for (const skin of ["glass", "paper"]) {
            for (const appearance of ["light", "dark"]) {
                Theme.chooseSkin(skin)
                Theme.chooseAppearance(appearance)
                compare(findChild(sheet, "sheetCard").color.a, 1, skin + " " + appearance)
            }
        }
    }

    function test_theButtonAndReturnJudgeTheReasonDifferently_data() {
        return [
            { tag: "empty", reason: "", button: false, returnSends: false },
            { tag: "four letters", reason: "abcd", button: false, returnSends: false },
            { tag: "five letters", reason: "abcde", button: true, returnSends: true },
            { tag: "four spaces and a letter", reason: "    a", button: false, returnSends: true },
            { tag: "a word between spaces", reason: " late ", button: false, returnSends: true },
            { tag: "inner spaces count", reason: "a b c", button: true, returnSends: true },
        ]
    }

    function test_theButtonAndReturnJudgeTheReasonDifferently(data) {
        const sheet = made()
        const field = findChild(sheet, "reasonField")
        field.forceActiveFocus()
        sheet.reason = data.reason
        compare(findChild(sheet, "reopenButton").enabled, data.button)

        keyClick(Qt.Key_Return)
        compare(submitted.count, data.returnSends ? 1 : 0)
        if (data.returnSends)
            compare(submitted.signalArguments[0][0], data.reason)
    }

    function test_typingEnablesTheButtonAndClickingItSends() {
        const sheet = made()
        for (const letter of "abcd")
            keyClick(letter)
        verify(!findChild(sheet, "reopenButton").enabled)
        keyClick("e")
        verify(findChild(sheet, "reopenButton").enabled)
        mouseClick(findChild(sheet, "reopenButton"))
        compare(submitted.count, 1)
        compare(submitted.signalArguments[0][0], "abcde")
        compare(dismissed.count, 0)
    }

    function test_cancelAndEscapeCloseWithoutReopening_data() {
        return [
            { tag: "Cancel", escape: false },
            { tag: "Escape", escape: true },
        ]
    }

    function test_cancelAndEscapeCloseWithoutReopening(data) {
        const sheet = made()
        sheet.reason = "A receipt came late"
        if (data.escape)
            keyClick(Qt.Key_Escape)
        else
            mouseClick(findChild(sheet, "cancelButton"))
        compare(dismissed.count, 1)
        compare(submitted.count, 0)
    }
}
