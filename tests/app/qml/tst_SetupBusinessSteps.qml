import QtQuick
import QtTest
import RzTest
import Rizozazez
import Rizozazez.Testing
import Root
import Setup

FrameTestCase {
    id: testCase
    name: "SetupBusinessSteps"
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

    Component {
        id: rootComponent

        RootView {
            width: 1000
            height: 900
        }
    }

    function cleanup() {
        TestSample.close()
        TestSample.showSetup(false)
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

    // Types into a field as a person would, so that its edits reach the form.
    function typeInto(field, text) {
        field.forceActiveFocus()
        keyClick(Qt.Key_A, Qt.ControlModifier)
        keyClick(Qt.Key_Backspace)
        for (let i = 0; i < text.length; ++i)
            keyClick(text[i])
    }

    function businessStep() {
        const assistant = createTemporaryObject(assistantComponent, testCase)
        assistant.frame.next()
        compare(assistant.frame.stepName, "business")
        waitForRendering(assistant)
        return assistant
    }

    function test_the_business_form() {
        const assistant = businessStep()
        const step = assistant.stepView.item
        const create = findNamed(step, "footerPrimary")
        verify(!create.enabled)
        typeInto(findNamed(step, "businessNameField"), "   ")
        verify(!create.enabled, "a name of spaces only")
        typeInto(findNamed(step, "businessNameField"), "Acme")
        verify(create.enabled)

        step.form.country = "CH"
        step.form.currency = "EUR"
        step.form.country = "GB"
        compare(step.form.currency, "GBP", "a country sets its currency over a chosen one")

        const numberRow = findNamed(step, "vatNumberRow")
        step.form.country = "MA"
        compare(numberRow.label, "ICE / IF number")
        verify(numberRow.visible)
        step.form.country = "FR"
        compare(numberRow.label, "VAT number")
        mouseClick(findNamed(step, "vatRegistered"))
        verify(!step.form.vat)
        verify(!numberRow.visible)

        const more = findNamed(step, "moreOptionsLink")
        verify(!findNamed(step, "legalNameRow").visible)
        compare(more.text, "More options")
        mouseClick(more)
        verify(findNamed(step, "legalNameRow").visible)
        verify(findNamed(step, "storeParentRow").visible)
        compare(more.text, "Fewer options")

        // Back forgets the form: the step starts afresh.
        mouseClick(findNamed(step, "footerBack"))
        compare(assistant.frame.stepName, "welcome")
        assistant.frame.next()
        compare(assistant.stepView.item.form.name, "")
        verify(!assistant.stepView.item.form.more)
    }

    function test_the_recovery_words_are_checked_before_setup_goes_on() {
        const assistant = businessStep()
        const step = assistant.stepView.item
        typeInto(findNamed(step, "businessNameField"), "Acme")
        mouseClick(findNamed(step, "footerPrimary"))
        tryCompare(assistant.frame, "stepName", "recovery")
        verify(AppModel.store !== null)

        const recovery = assistant.stepView.item
        waitForRendering(recovery)
        const listPage = findNamed(recovery, "recoveryListPage")
        const checkPage = findNamed(recovery, "recoveryCheckPage")
        verify(listPage.visible)
        const shown = allNamed(listPage, "recoveryWord")
        compare(shown.length, 24)
        compare(shown[6].text, assistant.frame.words[6])
        mouseClick(findNamed(listPage, "footerPrimary"))
        verify(checkPage.visible)
        verify(!listPage.visible)

        const words = assistant.frame.words
        const asked = recovery.check.asked
        compare(asked.length, 3)
        verify(asked[0] < asked[1] && asked[1] < asked[2])
        const rows = allNamed(checkPage, "checkWordRow")
        compare(rows.length, 3)
        compare(rows[0].label, "Word " + (asked[0] + 1))
        const fields = allNamed(checkPage, "checkWordField")
        const go = findNamed(checkPage, "footerPrimary")

        // A right word in another position's field is wrong there (unless
        // the key happens to hold that word twice).
        typeInto(fields[0], words[asked[1]])
        typeInto(fields[1], words[asked[1]])
        typeInto(fields[2], words[asked[2]].toUpperCase())
        if (words[asked[0]] !== words[asked[1]])
            verify(!go.enabled)
        typeInto(fields[0], words[asked[0]])
        verify(go.enabled)

        // Back and forward: the same positions and entries.
        mouseClick(findNamed(checkPage, "footerBack"))
        verify(listPage.visible)
        mouseClick(findNamed(listPage, "footerPrimary"))
        compare(recovery.check.asked, asked)
        compare(fields[0].text, words[asked[0]])
        verify(go.enabled)
        mouseClick(go)
        compare(assistant.frame.stepName, "source")
    }

    // In the window the assistant is the root view's: making the store opens
    // it, and the assistant must go on to the words rather than start again.
    function test_the_window_keeps_the_assistant_through_the_store_s_creation() {
        TestSample.close()
        TestSample.showSetup(true)
        const root = createTemporaryObject(rootComponent, testCase)
        waitForRendering(root)
        const content = findNamed(root, "rootContent")
        const assistant = content.item
        compare(assistant.objectName, "setupAssistant")
        assistant.frame.next()
        const step = assistant.stepView.item
        waitForRendering(step)
        typeInto(findNamed(step, "businessNameField"), "Atelier Root")
        keyClick(Qt.Key_Return)
        tryVerify(() => AppModel.store !== null)
        compare(TestSample.launchKind(), "setup")
        compare(content.item, assistant, "the same assistant, not a new one")
        compare(assistant.frame.stepName, "recovery")
        verify(assistant.frame.hasWords)
        verify(!findNamed(root, "titleBar"), "the main content stays away")
    }
}
