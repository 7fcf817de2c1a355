import QtQuick
import QtTest
import RzTest
import Rizozazez
import Rizozazez.Testing
import StoreCare

FrameTestCase {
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

    function test_long_paths_keep_to_two_lines_cut_in_the_middle() {
        TestSample.useBackupFolder()
        // Panes narrow enough that neither path fits on two lines.
        for (const [width, name, end] of [[300, "storePath", "store"],
                                          [360, "backupFolderPath", "Backups"]]) {
            const pane = createTemporaryObject(paneComponent, testCase, {width: width})
            waitForRendering(pane)
            const path = findChild(pane, name)
            verify(path.lineCount <= 2, name + " takes " + path.lineCount + " lines")
            verify(path.text.includes("…"), name + " is cut: " + path.text)
            // Its start and the folder's own name stay in view.
            verify(path.text.startsWith("/tmp/"), name + ": " + path.text)
            verify(path.text.endsWith(end), name + ": " + path.text)
        }
    }
}
