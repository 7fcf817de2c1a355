import QtQuick
import QtTest
import RzTest
import QtQuick.Controls
import Kit
import Rizozazez

FrameTestCase {
    id: testCase
    name: "Fields"
    when: windowShown
    visible: true
    width: 500
    height: 400

    PaperField {
        id: tracking
        x: 20
        y: 20
        placeholderText: "Vendor"
    }
    PaperField {
        id: fixed
        x: 20
        y: 70
        tracksFocus: false
    }
    PaperPicker {
        id: picker
        x: 250
        y: 20
        title: "Kind"
        options: [{ value: undefined, label: "All kinds" },
                  { value: "receipt", label: "Receipt" },
                  { value: "receipt", label: "Second receipt" },
                  { value: "invoice", label: "<b>Acme</b> invoice" }]
        selection: "unknown"
    }
    PaperPicker {
        id: narrow
        x: 250
        y: 80
        title: "Period"
        maxLabelWidth: 60
        mono: true
        options: [{ value: 1, label: "October 2026 to December 2026" }]
        selection: 1
    }
    PaperPicker {
        id: wide
        x: 250
        y: 120
        title: "Period"
        options: narrow.options
        selection: 1
    }
    SignalSpy {
        id: activated
        target: picker
        signalName: "activated"
    }

    function init() {
        Theme.chooseSkin("glass")
        picker.enabled = true
        picker.selection = "unknown"
        activated.clear()
        mouseMove(testCase, 490, 390)
    }

    function test_a_field_shows_the_strong_wider_border_only_while_focused() {
        compare(tracking.background.border.color, Theme.palette.rule)
        compare(tracking.background.border.width, 1)
        tracking.forceActiveFocus()
        compare(tracking.background.border.color, Theme.palette.edgeStrong)
        compare(tracking.background.border.width, 1.5)
        Theme.chooseSkin("paper")
        compare(tracking.background.radius, 3)
        fixed.forceActiveFocus()
        compare(tracking.background.border.color, Theme.palette.edge)
        compare(fixed.background.border.color, Theme.palette.edgeStrong)
        compare(fixed.background.border.width, 1)
    }

    function test_typing_reaches_the_field() {
        tracking.forceActiveFocus()
        tracking.text = ""
        keyClick(Qt.Key_A)
        keyClick(Qt.Key_B)
        compare(tracking.text, "ab")
    }

    function test_a_picker_without_a_current_option_asks_to_choose() {
        compare(picker.currentLabel, Texts.l("Choose…"))
        picker.selection = "receipt"
        compare(picker.currentLabel, "Receipt")
        picker.selection = undefined
        compare(picker.currentLabel, "All kinds")
        picker.selection = "unknown"
        Language.chooseLanguage("ar")
        compare(picker.currentLabel, "اختر…")
        Language.chooseLanguage("fr")
        compare(picker.currentLabel, "Choisir…")
        Language.chooseLanguage("system")
    }

    function menuOf(control) {
        for (let i = 0; i < control.data.length; ++i) {
            if (control.data[i] instanceof Menu) {
                return control.data[i]
            }
        }
        return null
    }

    function test_choosing_from_the_menu_writes_the_selection() {
        const menu = menuOf(picker)
        // Closed, the menu holds no items to make again when the options
        // change; opened, its items take clicks once drawn.
        compare(menu.count, 0)
        mouseClick(picker)
        tryVerify(() => menu.opened)
        compare(menu.count, 4)
        waitForRendering(menu.contentItem)
        // The current option is marked; a name with markup keeps its brackets.
        picker.selection = "receipt"
        verify(menu.itemAt(1).checked)
        verify(!menu.itemAt(2).checked)
        compare(menu.itemAt(3).contentItem.children[1].text, "<b>Acme</b> invoice")
        compare(menu.itemAt(3).contentItem.children[1].textFormat, Text.PlainText)
        mouseClick(menu.itemAt(3))
        tryVerify(() => !menu.opened)
        compare(picker.selection, "invoice")
        compare(picker.currentLabel, "<b>Acme</b> invoice")
        compare(activated.count, 1)
        tryCompare(menu, "count", 0)
    }

    function test_the_keyboard_opens_the_menu_and_chooses() {
        const menu = menuOf(picker)
        picker.forceActiveFocus(Qt.TabFocusReason)
        verify(picker.visualFocus)
        keyClick(Qt.Key_Space)
        tryVerify(() => menu.opened)
        waitForRendering(menu.contentItem)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        tryVerify(() => !menu.opened)
        compare(activated.count, 1)
        compare(picker.selection, "receipt")
    }

    function test_a_long_choice_is_cut_at_the_widest_allowed_or_shown_whole() {
        const narrowLabel = narrow.contentItem.children[0].children[0]
        const wideLabel = wide.contentItem.children[0].children[0]
        compare(narrowLabel.width, 60)
        verify(narrowLabel.truncated)
        compare(narrowLabel.lineCount, 1)
        compare(narrowLabel.font.family, Theme.fonts.mono(12).family)
        verify(!wideLabel.truncated)
        verify(wide.width > wideLabel.implicitWidth)
    }

    function test_hover_strengthens_the_border_of_an_enabled_picker_only() {
        mouseMove(picker, 5, 5)
        tryVerify(() => picker.hovered)
        compare(picker.background.border.color, Theme.palette.edgeStrong)
        verify(picker.look.pointingHand)
        mouseMove(testCase, 490, 390)
        picker.enabled = false
        mouseMove(picker, 5, 5)
        compare(picker.background.border.color, Theme.palette.rule)
        verify(!picker.look.pointingHand)
    }
}
