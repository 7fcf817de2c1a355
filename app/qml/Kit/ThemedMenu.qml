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
    // The natural width of the widest item; separators take any width.
    readonly property real widestItem: {
        let widest = 0
        for (let index = 0; index < count; ++index) {
            const entry = itemAt(index)
            if (entry && entry.text !== undefined)
                widest = Math.max(widest, entry.implicitWidth)
        }
        return widest
    }

    // Opens the menu under `item`, lined up with its start edge.
    function openUnder(item) {
        popup(item, mirrored ? item.width - width : 0, item.height)
    }

    contentWidth: Math.max(look.minimumWidth, widestItem)
    padding: look.padding
    font: look.titleFont
    delegate: ThemedMenuItem {}

    // A menu-bar title places its menu at its own left edge; mirrored, the
    // menu ends at the title's right edge instead.
    onAboutToShow: {
        if (mirrored && parent && parent.menu === menu)
            x = parent.width - width
    }

    background: Rectangle {
        implicitWidth: menu.look.minimumWidth
        radius: menu.look.radius
        color: menu.look.fill
        border.color: menu.look.border
        border.width: 1
    }
}
