import QtQuick
import QtTest
import RzTest
import Overlays
import Rizozazez

FrameTestCase {
    id: testCase
    name: "OverlaySheets"
    when: windowShown
    visible: true
    width: 900
    height: 800

    Rectangle {
        id: stage
        anchors.fill: parent
        color: Theme.palette.solidGround

        MainSheets {
            id: sheets
        }
    }

    function cleanup() {
        Language.chooseLanguage("en")
        AppModel.errorMessage = ""
        AppModel.showingShortcuts = false
        AppModel.intake.addingMailbox = false
        AppModel.income.recordingInvoice = false
        AppModel.storeCare.restoring = false
        AppModel.reviewing.bulkApproving = false
    }

    function shown(name) {
        const item = findChild(sheets, name)
        verify(item !== null, name)
        return item.visible
    }

    function test_nothing_shows_while_no_field_is_set() {
        compare(sheets.visible, false)
    }

    function test_the_error_alert_opens_with_its_field_and_ok_empties_it() {
        AppModel.errorMessage = "The disk <b>is</b> full"
        tryVerify(() => shown("errorMessageAlert"))
        const message = findChild(sheets, "alertMessage")
        compare(message.textFormat, Text.PlainText)
        waitForRendering(stage)
        const file = testOutputFolder + "/overlay-error-alert.png"
        grabImage(stage).save(file)
        compare(screenPictures.faults(file), "")
        mouseClick(findChild(findChild(sheets, "errorMessageAlert"), "alertButton0"))
        compare(AppModel.errorMessage, "")
        compare(sheets.visible, false)
    }

    function test_escape_closes_the_modal_that_shows() {
        AppModel.errorMessage = "Disk full"
        tryVerify(() => sheets.activeFocus)
        keyClick(Qt.Key_Escape)
        compare(AppModel.errorMessage, "")
    }

    function test_the_shortcuts_sheet_opens_and_done_closes_it() {
        AppModel.showingShortcuts = true
        tryVerify(() => shown("showingShortcutsSheet"))
        mouseClick(findChild(findChild(sheets, "showingShortcutsSheet"), "done"))
        compare(AppModel.showingShortcuts, false)
    }

    function test_the_restore_sheet_opens_for_its_flag_and_closing_it_clears_the_flag() {
        AppModel.storeCare.restoring = true
        const loader = findChild(sheets, "restoringLoader")
        tryVerify(() => loader.active && loader.item !== null)
        verify(sheets.visible)
        loader.item.dismissed()
        compare(AppModel.storeCare.restoring, false)
        compare(sheets.visible, false)
    }

    function test_the_model_emptying_a_field_closes_its_modal() {
        AppModel.intake.addingMailbox = true
        const loader = findChild(sheets, "addingMailboxLoader")
        tryVerify(() => loader.active && loader.item !== null)
        AppModel.intake.addingMailbox = false
        verify(!loader.active)
        compare(sheets.visible, false)
    }
}
