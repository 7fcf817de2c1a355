import QtQuick
import QtTest
import RzTest
import Rizozazez
import Rizozazez.Testing
import Settings

FrameTestCase {
    id: testCase
    name: "NotificationsPane"
    when: windowShown
    visible: true
    width: 620
    height: 900

    Component {
        id: paneComponent

        NotificationsPane {
            width: 620
            height: 900
        }
    }

    function init() {
        TestSample.open()
    }

    function cleanup() {
        TestSample.close()
    }

    function test_turning_the_master_off_disables_the_kinds_but_not_what_they_show() {
        const pane = createTemporaryObject(paneComponent, testCase)
        waitForRendering(pane)
        mouseClick(findChild(pane, "notifyMaster"))
        compare(pane.values.master, false)
        verify(!findChild(pane, "notifyReview").enabled)
        verify(!findChild(pane, "reminderPicker").enabled)
        verify(!findChild(pane, "notifyDigest").enabled)
        verify(!findChild(pane, "quietStart").enabled)
        verify(findChild(pane, "notifyDetails").enabled)
        mouseClick(findChild(pane, "notifyMaster"))
        compare(pane.values.master, true)
        verify(findChild(pane, "notifyReview").enabled)
    }

    function test_overdue_off_disables_reminders_and_the_digest() {
        const pane = createTemporaryObject(paneComponent, testCase)
        waitForRendering(pane)
        mouseClick(findChild(pane, "notifyOverdue"))
        compare(pane.values.overdue, false)
        verify(!findChild(pane, "reminderPicker").enabled)
        verify(!findChild(pane, "notifyDigest").enabled)
        verify(findChild(pane, "notifyReview").enabled)
    }

    function test_pickers_store_their_choice_at_once() {
        const pane = createTemporaryObject(paneComponent, testCase)
        findChild(pane, "reminderPicker").activated(0)
        compare(pane.values.reminderDays, 0)
        findChild(pane, "quietStart").activated(1350)
        compare(pane.values.quietStart, 1350)
        // A new pane reads what was stored.
        const again = createTemporaryObject(paneComponent, testCase)
        compare(findChild(again, "quietStart").selection, 1350)
    }

    function test_pickers_fall_back_when_the_model_does_not_take_the_choice() {
        TestSample.close()
        const pane = createTemporaryObject(paneComponent, testCase)
        // Without a store nothing is saved: each picker shows the value it had.
        for (const [name, index, stored] of [["reminderPicker", 2, 7], ["quietStart", 0, 1320],
                                             ["quietEnd", 0, 480]]) {
            const picker = findChild(pane, name)
            picker.choose(index)
            compare(picker.selection, stored, name)
        }
    }

    function test_a_development_build_says_so_and_sends_no_test() {
        const pane = createTemporaryObject(paneComponent, testCase)
        verify(findChild(pane, "thisBuildRow").visible)
        verify(!findChild(pane, "deniedRow").visible)
        verify(!findChild(pane, "testNotification").enabled)
    }
}
