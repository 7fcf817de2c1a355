import QtQuick
import QtTest
import RzTest
import Rizozazez
import Rizozazez.Testing
import Settings

FrameTestCase {
    id: testCase
    name: "SourcesPane"
    when: windowShown
    visible: true
    width: 620
    height: 600

    Component {
        id: paneComponent

        SourcesPane {
            width: 620
            height: 600
        }
    }

    function init() {
        TestSample.open()
    }

    function cleanup() {
        AppModel.intake.addingMailbox = false
        TestSample.close()
    }

    function test_only_on_request_is_stored_and_an_interval_comes_back() {
        const pane = createTemporaryObject(paneComponent, testCase)
        const picker = findChild(pane, "syncPicker")
        picker.activated(0)
        compare(picker.selection, 0)
        picker.activated(5)
        compare(picker.selection, 5)
        const again = createTemporaryObject(paneComponent, testCase)
        compare(findChild(again, "syncPicker").selection, 5)
    }

    function test_a_pick_the_model_does_not_take_falls_back_to_the_stored_value() {
        TestSample.close()
        const pane = createTemporaryObject(paneComponent, testCase)
        const picker = findChild(pane, "syncPicker")
        compare(picker.selection, 15)
        // Without a store nothing is saved, so the picker shows 15 again.
        picker.choose(0)
        compare(picker.selection, 15)
    }

    function test_add_a_mailbox_shows_the_sources_screen_with_its_sheet() {
        const pane = createTemporaryObject(paneComponent, testCase)
        waitForRendering(pane)
        mouseClick(findChild(pane, "addMailboxLink"))
        verify(AppModel.intake.addingMailbox)
    }
}
