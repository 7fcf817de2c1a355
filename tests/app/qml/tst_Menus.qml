import QtQuick
import QtQuick.Controls
import QtTest
import RzTest
import Kit
import Rizozazez
import Shell

// The main window's menus over a model without a store: every item fits its
// menu with its shortcut, shortcuts are drawn at the far end of their items
// and mirrored in Arabic, menus open on the side the layout reads from, and
// a disabled item reads apart from an enabled one.
FrameTestCase {
    id: testCase
    name: "Menus"
    when: windowShown
    visible: true
    width: 1000
    height: 700

    // The window the last test made.
    property var shown: null

    Item {
        id: stage
        anchors.fill: parent
    }

    // The menus in a window of their own, mirrored as the main window is.
    Component {
        id: windowWithMenus
        ApplicationWindow {
            width: 1000
            height: 700
            visible: true
            color: Theme.palette.solidGround
            LayoutMirroring.enabled: Language.rightToLeft
            LayoutMirroring.childrenInherit: true
            menuBar: MainMenus {}

            BusinessCard {
                objectName: "card"
                x: 300
                y: 40
                width: 220
            }
        }
    }

    function init() {
        Theme.chooseSkin("glass")
        Theme.chooseAppearance("light")
        Language.chooseLanguage("en")
    }

    function cleanupTestCase() {
        Theme.chooseAppearance("system")
        Language.chooseLanguage("system")
    }

    // A menu bar made in `language`, as the window makes it.
    function madeIn(language) {
        Language.chooseLanguage(language)
        const window = createTemporaryObject(windowWithMenus, stage)
        verify(window)
        tryVerify(() => window.menuBar.width > 0)
        waitForRendering(window.contentItem)
        shown = window
        return window.menuBar
    }

    function opened(menu) {
        menu.open()
        tryVerify(() => menu.opened)
        waitForRendering(menu.contentItem)
        return menu
    }

    // The menu's items that carry a title (not its separators).
    function itemsOf(menu) {
        const found = []
        for (let index = 0; index < menu.count; ++index) {
            const item = menu.itemAt(index)
            if (item.text !== undefined)
                found.push(item)
        }
        return found
    }

    function itemTitled(menu, title) {
        return itemsOf(menu).find(item => item.text === title)
    }

    function test_every_item_fits_its_menu_with_its_shortcut_data() {
        return [{ tag: "en", language: "en" }, { tag: "fr", language: "fr" },
                { tag: "ar", language: "ar" }]
    }

    function test_every_item_fits_its_menu_with_its_shortcut(data) {
        const bar = madeIn(data.language)
        let menus = 0
        const check = menu => {
            ++menus
            for (const item of itemsOf(menu)) {
                const title = findChild(item, "menuItemTitle")
                const shortcut = findChild(item, "menuItemShortcut")
                verify(item.width >= item.implicitWidth, item.text)
                verify(item.contentItem.width >= item.contentItem.implicitWidth, item.text)
                if (item.subMenu) {
                    // A submenu opens from its item, as the pointer opens it.
                    mouseClick(item)
                    tryVerify(() => item.subMenu.opened)
                    waitForRendering(item.subMenu.contentItem)
                    check(item.subMenu)
                    item.subMenu.close()
                    continue
                }
                if (!shortcut.visible)
                    continue
                // Title and shortcut stand apart, however long the title.
                const titleBox = title.mapToItem(item, 0, 0, title.width, title.height)
                const shortcutBox = shortcut.mapToItem(item, 0, 0, shortcut.width, shortcut.height)
                const gap = data.language === "ar" ? titleBox.x - (shortcutBox.x + shortcutBox.width)
                                                   : shortcutBox.x - (titleBox.x + titleBox.width)
                verify(gap >= item.look.shortcutGap, item.text + ": " + gap)
            }
        }
        for (let index = 0; index < bar.count; ++index) {
            const menu = opened(bar.menuAt(index))
            check(menu)
            menu.close()
        }
        compare(menus, 7)
        // In English and French the longest File item is wider than a stock
        // menu's 200.
        const file = bar.menuAt(1)
        const pictures = itemsOf(file).find(item => item.command === "pictures")
        if (data.language !== "ar")
            verify(pictures.implicitWidth > 200)
        verify(file.width >= pictures.implicitWidth + file.leftPadding + file.rightPadding)
    }

    function test_shortcuts_are_drawn_at_the_far_end_and_mirrored_in_arabic() {
        for (const language of ["en", "ar"]) {
            const bar = madeIn(language)
            const file = opened(bar.menuAt(1))
            const add = itemsOf(file).find(item => item.command === "addDocument")
            const title = findChild(add, "menuItemTitle")
            const shortcut = findChild(add, "menuItemShortcut")
            compare(shortcut.text, "Ctrl+O")
            verify(shortcut.visible)
            if (language === "ar")
                verify(shortcut.x < title.x, "mirrored")
            else
                verify(shortcut.x > title.x)
            file.close()
        }
    }

    function test_menus_open_under_their_title_on_the_reading_side() {
        for (const language of ["en", "ar"]) {
            const bar = madeIn(language)
            const title = bar.itemAt(1)
            const menu = bar.menuAt(1)
            title.forceActiveFocus()
            mouseClick(title)
            tryVerify(() => menu.opened)
            waitForRendering(menu.contentItem)
            const titleBox = title.mapToItem(null, 0, 0, title.width, title.height)
            const menuBox = menu.contentItem.mapToItem(null, 0, 0, menu.contentItem.width,
                                                       menu.contentItem.height)
            verify(menuBox.y >= titleBox.y + titleBox.height - 1, language)
            if (language === "ar")
                fuzzyCompare(menuBox.x + menuBox.width + menu.rightPadding,
                             titleBox.x + titleBox.width, 2)
            else
                fuzzyCompare(menuBox.x - menu.leftPadding, titleBox.x, 2)
            menu.close()
            tryVerify(() => !menu.visible)
        }
    }

    // The business card's menu opens under the card, lined up with its
    // start edge.
    function test_the_business_menu_opens_under_the_card_on_the_reading_side() {
        for (const language of ["en", "ar"]) {
            madeIn(language)
            const card = findChild(shown.contentItem, "card")
            mouseClick(card)
            let menu = null
            tryVerify(() => {
                menu = findChild(shown.Overlay.overlay, "themedMenuCard")
                return menu !== null && menu.visible
            })
            waitForRendering(menu)
            const cardBox = card.mapToItem(null, 0, 0, card.width, card.height)
            const menuBox = menu.mapToItem(null, 0, 0, menu.width, menu.height)
            fuzzyCompare(menuBox.y, cardBox.y + cardBox.height, 1)
            if (language === "ar")
                fuzzyCompare(menuBox.x + menuBox.width, cardBox.x + cardBox.width, 1)
            else
                fuzzyCompare(menuBox.x, cardBox.x, 1)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !menu.visible)
        }
    }

    function test_a_disabled_item_reads_apart_from_an_enabled_one_data() {
        return [{ tag: "glass light", skin: "glass", appearance: "light" },
                { tag: "glass dark", skin: "glass", appearance: "dark" },
                { tag: "paper light", skin: "paper", appearance: "light" },
                { tag: "paper dark", skin: "paper", appearance: "dark" }]
    }

    function test_a_disabled_item_reads_apart_from_an_enabled_one(data) {
        Theme.chooseSkin(data.skin)
        Theme.chooseAppearance(data.appearance)
        const bar = madeIn("en")
        // Without a store "Email This Document" cannot be chosen; "Keyboard
        // Shortcuts" always can.
        const file = opened(bar.menuAt(1))
        const disabled = itemsOf(file).find(item => item.command === "emailDocument")
        verify(!disabled.enabled)
        const disabledText = findChild(disabled, "menuItemTitle").color
        const disabledShortcut = findChild(disabled, "menuItemShortcut").color
        file.close()
        const help = opened(bar.menuAt(4))
        const enabled = itemsOf(help).find(item => item.command === "keyboardShortcuts")
        verify(enabled.enabled)
        const enabledText = findChild(enabled, "menuItemTitle").color
        verify(!Qt.colorEqual(enabledText, disabledText), enabledText + " " + disabledText)
        verify(!Qt.colorEqual(findChild(enabled, "menuItemShortcut").color, disabledShortcut))
        // The menu's card hides what lies beneath.
        compare(help.background.color.a, 1)
        help.close()
    }
}
