import QtQuick
import QtTest
import RzTest
import Mailbox
import Rizozazez

FrameTestCase {
    id: testCase
    name: "AddMailboxSheet"
    when: windowShown
    visible: true
    width: 640
    height: 680

    Rectangle {
        id: stage
        anchors.fill: parent
        color: Theme.palette.solidGround
    }

    Component {
        id: mailboxSheet
        AddMailboxSheet {}
    }

    SignalSpy {
        id: dismissed
        signalName: "dismissed"
    }

    function made() {
        const sheet = createTemporaryObject(mailboxSheet, stage, { x: 20, y: 20 })
        verify(sheet)
        dismissed.target = sheet
        dismissed.clear()
        sheet.forceActiveFocus()
        waitForRendering(sheet)
        return sheet
    }

    function init() {
        Theme.chooseSkin("paper")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("en")
    }

    function cleanup() {
        Language.chooseLanguage("en")
    }

    function shoot(sheet, name) {
        waitForRendering(sheet)
        const file = testOutputFolder + "/" + name + ".png"
        grabImage(sheet).save(file)
        compare(screenPictures.faults(file), "")
    }

    function test_a_new_sheet_offers_gmail_and_keeps_add_disabled() {
        const sheet = made()
        compare(sheet.width, 600)
        compare(sheet.form.sheetHeight, 560)
        // The sheet takes the room its content needs, never less.
        verify(sheet.height >= 560)
        verify(findChild(sheet, "provider_gmail").active)
        verify(!findChild(sheet, "provider_outlook").active)
        verify(findChild(sheet, "addressField").activeFocus)
        verify(findChild(sheet, "passwordField").visible)
        verify(!findChild(sheet, "serverField").visible)
        compare(findChild(sheet, "passwordField").placeholderText, "16 letters, from Google")
        compare(findChild(sheet, "addButton").text, "Add mailbox")
        verify(!findChild(sheet, "addButton").enabled)
        // Return does nothing while the button is disabled.
        keyClick(Qt.Key_Return)
        verify(!sheet.form.working)
    }

    function test_other_adds_the_server_rows_and_needs_a_server() {
        const sheet = made()
        const before = sheet.height
        mouseClick(findChild(sheet, "provider_other"))
        compare(sheet.form.sheetHeight, 640)
        verify(sheet.height > before)
        verify(findChild(sheet, "serverField").visible)
        verify(findChild(sheet, "portField").visible)
        compare(findChild(sheet, "portField").text, "993")
        // A domain without a dot is never looked up.
        sheet.form.address = "me@example"
        sheet.form.password = "secret"
        verify(!findChild(sheet, "addButton").enabled)
        sheet.form.port = "x"
        verify(!findChild(sheet, "addButton").enabled)
        sheet.form.host = "mail.example.com"
        verify(findChild(sheet, "addButton").enabled)
    }

    function test_escape_and_cancel_close_the_sheet_data() {
        return [{ tag: "Escape", escape: true }, { tag: "Cancel", escape: false }]
    }

    function test_escape_and_cancel_close_the_sheet(data) {
        const sheet = made()
        if (data.escape)
            keyClick(Qt.Key_Escape)
        else
            mouseClick(findChild(sheet, "cancelButton"))
        compare(dismissed.count, 1)
    }

    function test_without_a_store_the_model_answers_in_the_warning_note() {
        const sheet = made()
        sheet.form.address = "me@icloud.com"
        sheet.form.password = "abcd-efgh"
        mouseClick(findChild(sheet, "provider_icloud"))
        mouseClick(findChild(sheet, "addButton"))
        tryVerify(() => findChild(sheet, "errorNote").visible)
        compare(findChild(sheet, "errorNote").text, "Open a store first.")
        compare(dismissed.count, 0)
    }

    function test_pictures_of_each_state_data() {
        return [
            { tag: "gmail paper en", skin: "paper", language: "en", provider: "gmail", error: false },
            { tag: "other glass en", skin: "glass", language: "en", provider: "other", error: false },
            { tag: "other paper ar", skin: "paper", language: "ar", provider: "other", error: false },
            { tag: "outlook glass ar", skin: "glass", language: "ar", provider: "outlook", error: false },
            { tag: "icloud paper fr error", skin: "paper", language: "fr", provider: "icloud", error: true },
        ]
    }

    function test_pictures_of_each_state(data) {
        Theme.chooseSkin(data.skin)
        Language.chooseLanguage(data.language)
        const sheet = made()
        sheet.LayoutMirroring.enabled = Language.rightToLeft
        sheet.LayoutMirroring.childrenInherit = true
        // The server is typed first, so that nothing is looked up.
        sheet.form.host = "mail.atelier-nord.fr"
        mouseClick(findChild(sheet, "provider_" + data.provider))
        sheet.form.address = "paul@atelier-nord.fr"
        sheet.form.password = "secret"
        if (data.error) {
            mouseClick(findChild(sheet, "addButton"))
            tryVerify(() => findChild(sheet, "errorNote").visible)
        }
        shoot(sheet, "add-mailbox-" + data.tag.replace(/ /g, "-"))
    }
}
