import QtQuick
import QtTest
import RzTest
import Rizozazez
import Rizozazez.Testing
import Setup

// The whole assistant as a person goes through it with the keyboard only:
// a new business, its recovery words typed back, a watched folder, the
// first scan, the accountant, and the review queue at the end.
FrameTestCase {
    id: testCase
    name: "SetupWalk"
    when: windowShown
    visible: true
    width: 1000
    height: 900

    Component {
        id: assistantComponent

        SetupAssistant {
            width: 1000
            height: 900
        }
    }

    function cleanup() {
        TestSample.close()
    }

    function findNamed(item, name) {
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findNamed(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    function allNamed(item, name) {
        let found = item.objectName === name ? [item] : []
        for (let i = 0; i < item.children.length; ++i)
            found = found.concat(allNamed(item.children[i], name))
        return found
    }

    function type(text) {
        for (let i = 0; i < text.length; ++i)
            keyClick(text[i])
    }

    // Presses Tab until `item` has the keyboard focus; fails after `most`.
    function tabTo(item, most) {
        for (let i = 0; i < most && !item.activeFocus; ++i)
            keyClick(Qt.Key_Tab)
        verify(item.activeFocus, item.objectName + " is reached with Tab")
    }

    function test_a_first_run_from_welcome_to_the_review_queue_by_keyboard() {
        TestSample.answerFolderChooser(true)
        const assistant = createTemporaryObject(assistantComponent, testCase)
        waitForRendering(assistant)
        const frame = assistant.frame

        // Welcome: Return sets up.
        keyClick(Qt.Key_Return)
        compare(frame.stepName, "business")

        // The business: the name takes the typing at once.
        let step = assistant.stepView.item
        waitForRendering(step)
        const name = findNamed(step, "businessNameField")
        tryVerify(() => name.activeFocus, patience, "the name field has the focus")
        type("Atelier Walk")
        keyClick(Qt.Key_Return)
        tryCompare(frame, "stepName", "recovery")
        verify(frame.hasWords)

        // The words, then three of them typed back.
        step = assistant.stepView.item
        waitForRendering(step)
        keyClick(Qt.Key_Return)
        const checkPage = findNamed(step, "recoveryCheckPage")
        verify(checkPage.visible)
        const fields = allNamed(checkPage, "checkWordField")
        tryVerify(() => fields[0].activeFocus, patience, "the first word's field has the focus")
        const asked = step.check.asked
        keyClick(Qt.Key_Return)
        compare(frame.stepName, "recovery", "Return does nothing before the words are right")
        type("zzzz")
        keyClick(Qt.Key_Tab)
        type(frame.words[asked[1]])
        keyClick(Qt.Key_Tab)
        type(frame.words[asked[2]])
        keyClick(Qt.Key_Return)
        compare(frame.stepName, "recovery", "a wrong word never lets setup go on")
        fields[0].forceActiveFocus()
        fields[0].selectAll()
        type(frame.words[asked[0]].substring(0, 4).toUpperCase())
        keyClick(Qt.Key_Return)
        compare(frame.stepName, "source")

        // A folder to watch, chosen from its tile.
        step = assistant.stepView.item
        waitForRendering(step)
        tabTo(findNamed(step, "folderTile"), 12)
        keyClick(Qt.Key_Space)
        tryCompare(frame, "stepName", "scan")

        // The first scan: on with "Continue now" though nothing was found.
        step = assistant.stepView.item
        waitForRendering(step)
        const continueNow = findNamed(step, "footerSecondary")
        tabTo(continueNow, 12)
        keyClick(Qt.Key_Space)
        compare(frame.stepName, "accountant")

        // The accountant.
        step = assistant.stepView.item
        waitForRendering(step)
        const accountant = findNamed(step, "accountantName")
        tryVerify(() => accountant.activeFocus, patience, "the name field has the focus")
        type("Claire Walk")
        keyClick(Qt.Key_Tab)
        type("claire@example.org")
        keyClick(Qt.Key_Return)
        compare(frame.stepName, "done")

        // Done: the review queue.
        step = assistant.stepView.item
        waitForRendering(step)
        keyClick(Qt.Key_Return)
        compare(TestSample.launchKind(), "ready")
        compare(TestSample.onboardingSkipped(), "-")
        compare(TestSample.accountantOfBusiness(), "Claire Walk <claire@example.org>")
    }
}
