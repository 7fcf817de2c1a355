import QtQuick
import QtTest
import RzTest
import Rizozazez
import Rizozazez.Testing
import StoreCare

// The rotate-store-key sheet over the sample business: the button waits for
// 24 pieces, a refusal stays under the kept words, "Checking…" shows while
// the store checks them, and Cancel and Escape close it.
FrameTestCase {
    id: testCase
    name: "RotateStoreKeySheet"
    when: windowShown
    visible: true
    width: 640
    height: 560

    Component {
        id: sheetComponent

        RotateStoreKeySheet {}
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

    function makeSheet() {
        const sheet = createTemporaryObject(sheetComponent, testCase)
        verify(sheet)
        return sheet
    }

    function type(editor, text) {
        editor.forceActiveFocus()
        editor.selectAll()
        keyClick(Qt.Key_Backspace)
        editor.insert(0, text)
    }

    function words(n, word) {
        return Array(n).fill(word).join(" ")
    }

    function test_the_button_waits_for_twenty_four_pieces() {
        const sheet = makeSheet()
        const editor = findChild(sheet, "rotateWords")
        const button = findChild(sheet, "rotateConfirm")
        compare(button.text, "Rotate store key")
        verify(!button.enabled)
        type(editor, words(23, "abandon"))
        verify(!button.enabled)
        type(editor, words(12, "abandon") + "\n" + words(12, "abandon"))
        verify(button.enabled)
        type(editor, Array(24).fill("abandon").join(","))
        verify(!button.enabled, "commas don't split for the button")
        type(editor, words(25, "abandon"))
        verify(button.enabled)
    }

    function test_a_refusal_stays_under_the_kept_words() {
        const sheet = makeSheet()
        const editor = findChild(sheet, "rotateWords")
        const problem = findChild(sheet, "rotateProblem")
        let dismissed = 0
        sheet.dismissed.connect(() => dismissed++)
        verify(!problem.visible)

        type(editor, words(25, "abandon"))
        mouseClick(findChild(sheet, "rotateConfirm"))
        tryCompare(problem, "visible", true)
        compare(problem.text, "A recovery key has 24 words; this has 25.")
        compare(editor.text, words(25, "abandon"))
        verify(findChild(sheet, "rotateConfirm").enabled)
        compare(dismissed, 0)
    }

    function test_checking_shows_while_the_store_reads_the_words() {
        const sheet = makeSheet()
        const editor = findChild(sheet, "rotateWords")
        const button = findChild(sheet, "rotateConfirm")
        // A well-formed key that isn't this store's.
        type(editor, words(23, "abandon") + " art")
        mouseClick(button)
        compare(button.text, "Checking…")
        verify(!button.enabled)
        verify(findChild(sheet, "rotateCancel").enabled, "Cancel stays open while checking")
        tryVerify(() => findChild(sheet, "rotateProblem").text.startsWith("QX-STORE-0303"), 30000)
        compare(button.text, "Rotate store key")
        verify(button.enabled)
    }

    function test_cancel_and_escape_close_it() {
        const sheet = makeSheet()
        let dismissed = 0
        sheet.dismissed.connect(() => dismissed++)
        mouseClick(findChild(sheet, "rotateCancel"))
        compare(dismissed, 1)
        findChild(sheet, "rotateWords").forceActiveFocus()
        keyClick(Qt.Key_Escape)
        compare(dismissed, 2)
    }

    function test_arabic_reads_right_to_left_with_the_words_left_to_right() {
        Language.chooseLanguage("ar")
        const sheet = makeSheet()
        compare(findChild(sheet, "rotateSheetTitle").text, "تدوير مفتاح المخزن")
        compare(findChild(sheet, "rotateWords").horizontalAlignment, TextEdit.AlignLeft)
    }
}
