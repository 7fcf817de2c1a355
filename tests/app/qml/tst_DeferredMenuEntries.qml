import QtQuick
import QtQuick.Controls
import QtTest
import RzTest
import Kit
import Shell

// A menu's entries made later than the menu: none until asked for, then
// every one in its order, submenus as submenus, and never twice.
FrameTestCase {
    id: testCase
    name: "DeferredMenuEntries"

    Component {
        id: deferredMenu

        ThemedMenu {
            id: menu

            property alias entries: entries

            title: "Menu"

            DeferredMenuEntries {
                id: entries

                menu: menu
                entries: Component {
                    MenuEntryList {
                        ThemedMenuItem { text: "First" }
                        ThemedMenuSeparator {}
                        ThemedMenu {
                            title: "Inner"
                            ThemedMenuItem { text: "Inside" }
                        }
                        ThemedMenuItem { text: "Last" }
                    }
                }
            }
        }
    }

    function test_entries_come_in_their_order_once_asked_for() {
        const menu = createTemporaryObject(deferredMenu, testCase)
        verify(menu !== null)
        compare(menu.count, 0)

        menu.entries.made = true
        compare(menu.count, 4)
        compare(menu.itemAt(0).text, "First")
        verify(menu.itemAt(1).text === undefined)
        compare(menu.itemAt(2).subMenu.title, "Inner")
        compare(menu.itemAt(2).subMenu.count, 1)
        compare(menu.itemAt(3).text, "Last")

        menu.entries.made = false
        menu.entries.made = true
        compare(menu.count, 4)
    }
}
