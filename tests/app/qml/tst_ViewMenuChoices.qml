import QtQuick
import QtQuick.Controls
import QtTest
import RzTest
import Rizozazez
import Shell

// The View menu's skin and appearance choices: one choice of each in force,
// marked as a radio choice in the ink of its item's text, in every skin.
FrameTestCase {
    id: testCase
    name: "ViewMenuChoices"
    when: windowShown
    visible: true
    width: 10
    height: 10

    // The menus in a window coloured as the main window colours its own.
    ApplicationWindow {
        id: host
        visible: true
        width: 520
        height: 300
        color: Theme.palette.solidGround
        palette.window: Theme.palette.solidGround
        palette.windowText: Theme.palette.text
        palette.base: Theme.palette.solidGround
        palette.text: Theme.palette.text
        palette.button: Theme.palette.solidGround
        palette.buttonText: Theme.palette.text
        palette.highlight: Theme.palette.selection
        palette.highlightedText: Theme.palette.text
        menuBar: MainMenus {
            id: menus
        }
    }

    function cleanup() {
        Theme.chooseSkin("glass")
        Theme.chooseAppearance("light")
    }

    function viewMenu() {
        for (let i = 0; i < menus.count; ++i) {
            if (menus.menuAt(i).title === "View") {
                return menus.menuAt(i)
            }
        }
        return null
    }
    // Opens View and one of its submenus (0 the skins, 1 the appearances)
    // and answers the submenu: its items take the window's colours once shown.
    function openChoices(submenuIndex) {
        const view = viewMenu()
        view.popup(host.contentItem, 0, 0)
        tryCompare(view, "opened", true)
        const submenu = view.menuAt(submenuIndex)
        submenu.popup(host.contentItem, 200, 10)
        tryCompare(submenu, "opened", true)
        return submenu
    }
    function closeMenus() {
        viewMenu().menuAt(0).close()
        viewMenu().menuAt(1).close()
        viewMenu().close()
    }

    // WCAG's relative luminance of a colour and the contrast of two.
    function luminance(c) {
        const channel = v => v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4)
        return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b)
    }
    function contrast(a, b) {
        const la = luminance(a)
        const lb = luminance(b)
        return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05)
    }

    function test_one_choice_of_each_carries_a_visible_radio_mark_data() {
        return [
            { tag: "glass-light", skin: "glass", appearance: "light" },
            { tag: "glass-dark", skin: "glass", appearance: "dark" },
            { tag: "paper-light", skin: "paper", appearance: "light" },
            { tag: "paper-dark", skin: "paper", appearance: "dark" }
        ]
    }

    function test_one_choice_of_each_carries_a_visible_radio_mark(data) {
        Theme.chooseSkin(data.skin)
        Theme.chooseAppearance(data.appearance)
        const chosen = [data.skin, data.appearance]
        for (const index of [0, 1]) {
            const submenu = openChoices(index)
            verify(submenu.count >= 2)
            for (let i = 0; i < submenu.count; ++i) {
                const item = submenu.itemAt(i)
                const mark = item.indicator
                compare(mark.objectName, "radioMark")
                const inForce = item.option.value === chosen[index]
                compare(mark.checked, inForce, item.text)
                compare(findChild(mark, "radioDot").visible, inForce, item.text)
                compare(mark.ink, item.enabled ? item.look.text : item.look.disabledText)
                verify(contrast(mark.ink, Theme.palette.solidGround) >= 4.5,
                       item.text + " " + mark.ink + " on " + Theme.palette.solidGround)
            }
            closeMenus()
        }
    }

    function test_picture_of_the_appearance_choices_in_dark_paper() {
        Theme.chooseSkin("paper")
        Theme.chooseAppearance("dark")
        openChoices(1)
        const everything = host.contentItem.parent
        waitForRendering(everything)
        const file = testOutputFolder + "/view-menu-choices-paper-dark.png"
        grabImage(everything).save(file)
        compare(screenPictures.faults(file), "")
        closeMenus()
    }
}
