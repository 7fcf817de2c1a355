import QtQuick
import QtTest
import RzTest
import Rizozazez
import Rizozazez.Testing
import Settings

FrameTestCase {
    id: testCase
    name: "GeneralPane"
    when: windowShown
    visible: true
    width: 620
    height: 600

    Component {
        id: paneComponent

        GeneralPane {
            width: 620
            height: 600
        }
    }

    function init() {
        TestSample.open()
    }

    function cleanup() {
        Language.chooseLanguage("en")
        Theme.chooseAppearance("light")
        TestSample.close()
    }

    function test_the_digits_row_is_there_only_in_arabic() {
        const pane = createTemporaryObject(paneComponent, testCase)
        verify(!findChild(pane, "digitsRow").visible)
        Language.chooseLanguage("ar")
        tryVerify(() => findChild(pane, "digitsRow").visible)
        Language.chooseLanguage("en")
        tryVerify(() => !findChild(pane, "digitsRow").visible)
    }

    function test_the_pickers_show_and_set_the_shared_choices() {
        const pane = createTemporaryObject(paneComponent, testCase)
        // Following this computer comes first; the languages name themselves.
        compare(findChild(pane, "languagePicker").options.map(option => option.label),
                ["Same as this computer", "English", "Français", "العربية"])
        const appearance = findChild(pane, "appearancePicker")
        compare(appearance.selection, Theme.appearanceChoice)
        appearance.activated("dark")
        compare(Theme.appearanceChoice, "dark")
        findChild(pane, "languagePicker").activated("fr")
        compare(Language.code, "fr")
    }

    // Another language makes the picker's options anew: the menu still
    // closes on the choice instead of staying open over them.
    function test_choosing_a_language_closes_the_menu() {
        const pane = createTemporaryObject(paneComponent, testCase)
        const picker = findChild(pane, "languagePicker")
        mouseClick(picker)
        const menu = findChild(picker, "pickerMenu")
        tryVerify(() => menu.opened)
        waitForRendering(menu.contentItem)
        mouseClick(menu.itemAt(2))
        compare(Language.code, "fr")
        tryVerify(() => !menu.visible)
    }

    function test_the_store_line_names_the_open_store_on_one_line() {
        const pane = createTemporaryObject(paneComponent, testCase)
        const path = findChild(pane, "storePath")
        verify(path.text.length > 1)
        compare(path.maximumLineCount, 1)
        compare(path.elide, Text.ElideMiddle)
    }
}
