import QtQuick
import QtQuick.Controls
import Rizozazez

// A popup menu on an opaque card of the theme, whatever the skin: nothing
// beneath prints through its items. It is as wide as its widest item, so
// no title or shortcut is cut, and it opens on the side the layout reads
// from: under a menu-bar title or a button, its start edge lines up with
// theirs, the right edge in a right-to-left language.
Menu {
    id: menu

    readonly property var look: Looks.menu(Theme.skin, Theme.palette)
    // Whether the menu was ever opened. Until then its width is not asked,
    // so a menu made with its pane does not measure every item each time
    // one more item is added to it.
    property bool measured: false
    // The natural width of the widest item; separators take any width.
    readonly property real widestItem: {
        if (!measured)
            return 0
        let widest = 0
        for (let index = 0; index < count; ++index) {
            const entry = itemAt(index)
            if (entry && entry.text !== undefined)
                widest = Math.max(widest, entry.implicitWidth)
        }
        return widest
    }

    // Whether the menu is on show. Lists of items bind their models to it,
    // so a closed menu holds no items to make again each time its choices
    // change (a pane's menus change with every document).
    property bool filled: false

    // The item the menu was last opened under by `openUnder`.
    property Item openedUnder: null

    // Opens the menu under `item`, lined up with its start edge.
    function openUnder(item) {
        openedUnder = item
        measured = true
        popup(item, 0, item.height)
    }

    contentWidth: Math.max(look.minimumWidth, widestItem)
    padding: look.padding
    font: look.titleFont
    delegate: ThemedMenuItem {}

    // Under a menu-bar title or an item, the menu starts at their left edge;
    // mirrored, it ends at their right edge instead. Whether the menu is
    // mirrored is known once it is placed in the window, just before it
    // shows.
    onAboutToShow: {
        filled = true
        // The items just made are laid out at once, so the menu opens at
        // its whole size, where a click or a key finds them.
        if (contentItem && contentItem.forceLayout)
            contentItem.forceLayout()
        measured = true
        const under = parent && (parent.menu === menu || parent === openedUnder)
        if (under && mirrored)
            x = parent.width - width
    }
    // The items go once the handler of the one chosen has run.
    onClosed: {
        openedUnder = null
        Qt.callLater(() => { if (!menu.visible) menu.filled = false })
    }

    background: Rectangle {
        objectName: "themedMenuCard"
        implicitWidth: menu.look.minimumWidth
        radius: menu.look.radius
        color: menu.look.fill
        border.color: menu.look.border
        border.width: 1
    }
}
