import QtQuick
import QtTest
import RzTest
import Rizozazez
import Rizozazez.Testing
import Setup

FrameTestCase {
    id: testCase
    name: "SetupAssistant"
    when: windowShown
    visible: true
    width: 1000
    height: 760

    Component {
        id: assistantComponent

        SetupAssistant {
            width: 1000
            height: 760
        }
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

    function test_the_welcome_step_leads_to_the_business_step_by_return() {
        const assistant = createTemporaryObject(assistantComponent, testCase)
        waitForRendering(assistant)
        compare(assistant.frame.stepName, "welcome")
        const labels = allNamed(assistant, "progressLabel")
        compare(labels.length, 7)
        for (let i = 0; i < labels.length; ++i)
            verify(labels[i].label.indexOf("✓") < 0)
        keyClick(Qt.Key_Return)
        compare(assistant.frame.stepName, "business")
        const ticked = allNamed(assistant, "progressLabel")
        verify(ticked[0].label.indexOf("✓ ") === 0)
    }
}
