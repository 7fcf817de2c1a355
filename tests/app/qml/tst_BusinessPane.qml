import QtQuick
import QtTest
import RzTest
import Rizozazez
import Rizozazez.Testing
import Settings

FrameTestCase {
    id: testCase
    name: "BusinessPane"
    when: windowShown
    visible: true
    width: 720
    height: 1400

    Component {
        id: paneComponent

        BusinessPane {
            width: 720
            height: 1400
        }
    }

    function init() {
        TestSample.open()
    }

    function cleanup() {
        TestSample.close()
    }

    function labelOf(row) {
        return findChild(row, "settingRowLabel").text
    }

    function test_typing_enables_the_buttons_and_typing_back_disables_them() {
        const pane = createTemporaryObject(paneComponent, testCase)
        waitForRendering(pane)
        const save = findChild(pane, "saveBusinessChanges")
        const undo = findChild(pane, "undoBusinessChanges")
        verify(!save.enabled && !undo.enabled)
        const field = findChild(pane, "businessNameField")
        mouseClick(field)
        keyClick(Qt.Key_End)
        keyClick(Qt.Key_Z)
        verify(save.enabled && undo.enabled)
        keyClick(Qt.Key_Backspace)
        verify(!save.enabled && !undo.enabled)
    }

    function test_return_saves_and_undo_brings_back_what_is_stored() {
        const pane = createTemporaryObject(paneComponent, testCase)
        waitForRendering(pane)
        const field = findChild(pane, "legalNameField")
        const before = field.text
        mouseClick(field)
        keyClick(Qt.Key_End)
        keyClick(Qt.Key_X)
        keyClick(Qt.Key_Return)
        compare(field.text, before + "x")
        verify(!findChild(pane, "saveBusinessChanges").enabled)
        // A pane made anew reads what was stored.
        const again = createTemporaryObject(paneComponent, testCase)
        waitForRendering(again)
        const stored = findChild(again, "legalNameField")
        compare(stored.text, before + "x")

        mouseClick(stored)
        keyClick(Qt.Key_End)
        keyClick(Qt.Key_Backspace)
        verify(findChild(again, "undoBusinessChanges").enabled)
        mouseClick(findChild(again, "undoBusinessChanges"))
        compare(stored.text, before + "x")
        verify(!findChild(again, "undoBusinessChanges").enabled)
    }

    function test_the_number_row_follows_the_country_and_the_registration() {
        const pane = createTemporaryObject(paneComponent, testCase)
        waitForRendering(pane)
        const row = findChild(pane, "vatNumberRow")
        const box = findChild(pane, "vatRegisteredBox")
        if (!box.checked)
            mouseClick(box)
        verify(row.visible)
        compare(labelOf(row), "ICE / IF number")
        findChild(pane, "businessCountryPicker").activated("FR")
        compare(labelOf(row), "VAT number")
        compare(pane.form.countryNote,
                "Its VAT rates replace the current ones when you save. The base currency stays MAD.")
        findChild(pane, "businessCountryPicker").activated("MA")
        compare(pane.form.countryNote, "")
        mouseClick(box)
        verify(!row.visible)
        compare(box.text, "No")
    }

    function test_the_accountant_rows_appear_once_one_is_saved() {
        const pane = createTemporaryObject(paneComponent, testCase)
        waitForRendering(pane)
        const name = findChild(pane, "accountantNameField")
        if (name.text !== "") {
            pane.form.accountantName = ""
            pane.form.save()
        }
        verify(!findChild(pane, "writesInRow").visible)
        verify(!findChild(pane, "bundleMailRow").visible)
        mouseClick(name)
        keyClick(Qt.Key_S)
        keyClick(Qt.Key_Return)
        verify(findChild(pane, "writesInRow").visible)
        verify(findChild(pane, "bundleMailRow").visible)
    }
}
