import QtQuick
import QtTest
import RzTest
import Rizozazez
import Rizozazez.Testing
import Setup

FrameTestCase {
    id: testCase
    name: "SetupAccountantSteps"
    when: windowShown
    visible: true
    width: 700
    height: 600

    // Stands in for the assistant: notes which way the step left.
    Component {
        id: frameComponent

        QtObject {
            property var went: []

            function back() { went = went.concat(["back"]) }
            function next() { went = went.concat(["next"]) }
            function skipAccountant() { went = went.concat(["skip"]) }
            function finish() { went = went.concat(["finish"]) }
        }
    }

    Component {
        id: accountantComponent

        AccountantStep {
            width: 640
        }
    }

    Component {
        id: doneComponent

        DoneStep {
            width: 640
        }
    }

    function cleanup() {
        TestSample.close()
    }

    function test_continue_needs_a_name_and_an_address_and_skip_is_always_there() {
        const frame = createTemporaryObject(frameComponent, testCase)
        const step = createTemporaryObject(accountantComponent, testCase, {frame: frame})
        waitForRendering(step)
        const primary = findChild(step, "footerPrimary")
        const skip = findChild(step, "footerSecondary")
        verify(skip.visible && skip.enabled)
        verify(!primary.enabled)
        step.name = "   "
        step.email = "claire@cabinet.fr"
        verify(!primary.enabled)
        step.name = "Claire Fontaine"
        step.email = "claire.cabinet.fr"
        verify(!primary.enabled)
        step.email = "claire@cabinet.fr"
        verify(primary.enabled)

        mouseClick(findChild(step, "footerBack"))
        mouseClick(skip)
        mouseClick(primary)
        compare(frame.went, ["back", "skip", "next"])
    }

    function test_the_done_step_names_the_business_and_counts_its_documents() {
        const frame = createTemporaryObject(frameComponent, testCase)
        const alone = createTemporaryObject(doneComponent, testCase, {frame: frame})
        waitForRendering(alone)
        compare(findChild(alone, "stepTitle").text, "Your business is set up.")
        verify(findChild(alone, "stepText").text.startsWith("0 documents found · 0 need review."))
        alone.destroy()

        TestSample.open()
        const finishing = createTemporaryObject(frameComponent, testCase)
        const step = createTemporaryObject(doneComponent, testCase, {frame: finishing})
        waitForRendering(step)
        const title = findChild(step, "stepTitle").text
        verify(title.endsWith(" is set up.") && title !== "Your business is set up.", title)
        verify(/^[1-9][0-9]* documents found · [0-9]+ need review\./.test(
                   findChild(step, "stepText").text))
        mouseClick(findChild(step, "footerPrimary"))
        compare(finishing.went, ["finish"])
    }
}
