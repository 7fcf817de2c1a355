import QtQuick
import QtTest
import Rizozazez
import Rizozazez.Testing
import StoreCare

TestCase {
    id: testCase
    name: "StoragePane"
    when: windowShown
    visible: true
    width: 700
    height: 900

    Component {
        id: paneComponent

        StoragePane {
            width: 700
            height: 900
        }
    }

    function init() {
        TestSample.open()
    }

    function cleanup() {
        TestSample.close()
    }

    function test_the_cadence_shows_what_the_model_holds() {
        const pane = createTemporaryObject(paneComponent, testCase)
        const picker = findChild(pane, "cadencePicker")
        picker.choose(2)
        compare(picker.selection, "manual")
        compare(createTemporaryObject(paneComponent, testCase).storage.cadence, "manual")
        // Without a store nothing is saved: the picker shows what it had.
        TestSample.close()
        const held = pane.storage.cadence
        picker.choose(0)
        verify(held !== "after_sync")
        compare(picker.selection, held)
    }
}
