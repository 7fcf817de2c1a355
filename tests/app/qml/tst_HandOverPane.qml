import QtQuick
import QtTest
import RzTest
import Rizozazez
import Rizozazez.Testing
import Settings

FrameTestCase {
    id: testCase
    name: "HandOverPane"
    when: windowShown
    visible: true
    width: 820
    height: 900

    Component {
        id: paneComponent

        HandOverPane {
            width: 820
            height: 900
        }
    }

    function init() {
        TestSample.open()
    }

    function cleanup() {
        TestSample.close()
    }

    function test_without_presets_none_yet_and_the_built_in_formats() {
        const pane = createTemporaryObject(paneComponent, testCase)
        waitForRendering(pane)
        verify(findChild(pane, "noPresets").visible)
        verify(!findChild(pane, "presetLine"))
        const picker = findChild(pane, "ledgerFormatPicker")
        compare(picker.options.map(o => o.value), ["generic", "fr-fec-like", "ma", "uk"])
        compare(picker.currentIndex, 0)
    }

    function test_the_excel_box_is_stored_at_once_and_read_back() {
        const pane = createTemporaryObject(paneComponent, testCase)
        waitForRendering(pane)
        const box = findChild(pane, "excelCopyBox")
        verify(box.checked)
        mouseClick(box)
        verify(!box.checked)
        const again = createTemporaryObject(paneComponent, testCase)
        waitForRendering(again)
        verify(!findChild(again, "excelCopyBox").checked)
        verify(findChild(again, "originalsBox").checked)
    }
}
