import QtQuick
import QtTest
import RzTest
import Overlays
import Rizozazez
import Rizozazez.Testing

// The feedback sheet as the main window presents it: empty each time it
// opens, Send only once something is written, stars that switch on and off,
// refusals and failed sends shown in place with everything typed kept.
// This build names no feedback service, so every send fails as unreachable.
FrameTestCase {
    id: testCase
    name: "FeedbackSheet"
    when: windowShown
    visible: true
    width: 900
    height: 900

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
        AppModel.toast = ""
        sheets = createTemporaryObject(sheetsComponent, testCase)
        verify(sheets)
    }

    function cleanup() {
        for (let i = 0; i < 5 && sheets && sheets.current !== ""; ++i)
            sheets.closeCurrent()
        Language.chooseLanguage("en")
        TestSample.close()
    }

    function open() {
        AppModel.settingsPane.openFeedbackFromMenu()
        tryCompare(sheets, "current", "feedbackMoment")
        const sheet = findChild(sheets, "feedbackSheet")
        verify(sheet)
        waitForRendering(sheet)
        return sheet
    }

    function type(text) {
        for (let i = 0; i < text.length; ++i)
            keyClick(text[i])
    }

    function test_itOpensEmptyWithTheMessageFocused() {
        const sheet = open()
        compare(findChild(sheet, "feedbackTitle").text, "How can we make Rizozazez Zudur better?")
        verify(findChild(sheet, "feedbackPlaceholder").visible)
        verify(findChild(sheet, "feedbackMessage").activeFocus)
        compare(findChild(sheet, "feedbackRatingText").text, "optional")
        compare(findChild(sheet, "feedbackEmail").text, "")
        verify(!findChild(sheet, "feedbackDetailsBox").visible)
        verify(!findChild(sheet, "feedbackProblem").visible)
        verify(!findChild(sheet, "feedbackSend").enabled)
    }

    function test_sendNeedsMoreThanWhiteSpace() {
        const sheet = open()
        const send = findChild(sheet, "feedbackSend")
        keyClick(Qt.Key_Space)
        verify(!findChild(sheet, "feedbackPlaceholder").visible)
        verify(!send.enabled)
        // Ctrl+Return does nothing either.
        keyClick(Qt.Key_Return, Qt.ControlModifier)
        wait(50)
        verify(!findChild(sheet, "feedbackProblem").visible)
        type("Hi")
        verify(send.enabled)
        // With words, Ctrl+Return sends (and fails here, for want of a service).
        keyClick(Qt.Key_Return, Qt.ControlModifier)
        tryVerify(() => findChild(sheet, "feedbackProblem").visible)
        compare(findChild(sheet, "feedbackMessage").text, " Hi")
    }

    function test_stars_data() {
        return [
            { tag: "third twice", clicks: [3, 3], texts: ["3 out of 5", "optional"], filled: 0 },
            { tag: "fifth then second", clicks: [5, 2], texts: ["5 out of 5", "2 out of 5"],
              filled: 2 },
        ]
    }

    function test_stars(data) {
        const sheet = open()
        const status = findChild(sheet, "feedbackRatingText")
        for (let i = 0; i < data.clicks.length; ++i) {
            mouseClick(findChild(sheet, "feedbackStar" + data.clicks[i]))
            compare(status.text, data.texts[i])
        }
        for (let n = 1; n <= 5; ++n)
            compare(findChild(sheet, "feedbackStar" + n).filled, n <= data.filled, "star " + n)
    }

    function test_theDetailsOpenAndAreCounted() {
        const sheet = open()
        const count = sheet.form.details.length
        verify(count > 8)
        compare(findChild(sheet, "feedbackDisclosure").Accessible.name,
                "Sent with your message: " + count + " details about the app and how you use it")
        mouseClick(findChild(sheet, "feedbackDisclosure"))
        const box = findChild(sheet, "feedbackDetailsBox")
        verify(box.visible)
        verify(box.height <= 150)
        // The list is longer than the box: it scrolls inside it.
        const scroll = findChild(sheet, "feedbackDetailsScroll")
        verify(scroll.contentHeight > scroll.height)
        mouseClick(findChild(sheet, "feedbackDisclosure"))
        verify(!box.visible)
    }

    function test_aBadAddressIsRefusedWithoutSending() {
        const sheet = open()
        type("Works well")
        const email = findChild(sheet, "feedbackEmail")
        mouseClick(email)
        type("me@example")
        mouseClick(findChild(sheet, "feedbackSend"))
        const problem = findChild(sheet, "feedbackProblem")
        verify(problem.visible)
        compare(problem.text,
                "That email address doesn't look right. Leave it empty if you don't want a reply.")
        verify(!sheet.form.sending)
        compare(sheets.current, "feedbackMoment")
    }

    function test_aFailedSendKeepsEverything() {
        const sheet = open()
        type("Please read bank statements")
        mouseClick(findChild(sheet, "feedbackStar4"))
        mouseClick(findChild(sheet, "feedbackDisclosure"))
        mouseClick(findChild(sheet, "feedbackSend"))
        const problem = findChild(sheet, "feedbackProblem")
        tryVerify(() => problem.visible)
        // This build names no address to send feedback to.
        compare(problem.text, "This copy of the program has no address to send feedback to. "
                + "Write to us with Help › Contact Support instead.")
        compare(findChild(sheet, "feedbackMessage").text, "Please read bank statements")
        compare(findChild(sheet, "feedbackRatingText").text, "4 out of 5")
        verify(findChild(sheet, "feedbackDetailsBox").visible)
        const send = findChild(sheet, "feedbackSend")
        compare(send.text, "Send")
        verify(send.enabled)
        compare(AppModel.toast, "")
        compare(sheets.current, "feedbackMoment")
    }

    function test_closingDropsWhatWasTyped_data() {
        return [{ tag: "Cancel", key: 0 }, { tag: "Escape", key: Qt.Key_Escape }]
    }

    function test_closingDropsWhatWasTyped(data) {
        let sheet = open()
        type("Draft")
        mouseClick(findChild(sheet, "feedbackStar2"))
        mouseClick(findChild(sheet, "feedbackDisclosure"))
        if (data.key === 0)
            mouseClick(findChild(sheet, "feedbackCancel"))
        else
            keyClick(data.key)
        tryCompare(sheets, "current", "")
        sheet = open()
        compare(findChild(sheet, "feedbackMessage").text, "")
        verify(findChild(sheet, "feedbackPlaceholder").visible)
        compare(findChild(sheet, "feedbackRatingText").text, "optional")
        verify(!findChild(sheet, "feedbackDetailsBox").visible)
    }

    function test_theSheetSpeaksArabic() {
        Language.chooseLanguage("ar")
        const sheet = open()
        compare(findChild(sheet, "feedbackTitle").text, "كيف نجعل Rizozazez Zudur أفضل؟")
        compare(findChild(sheet, "feedbackRatingText").text, "اختياري")
    }
}
