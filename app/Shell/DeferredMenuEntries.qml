import QtQuick
import QtQuick.Controls

// The entries of a menu of the menu bar (its items, separators and
// submenus), made once `made` holds rather than with the window: the
// window's menus hold dozens of entries, and its first frame shows only
// their titles. Once made they stay.
QtObject {
    id: deferred

    required property Menu menu
    property bool made: false
    // Makes a MenuEntryList of the entries, in their order.
    property Component entries

    property QtObject list: null

    function make() {
        if (list !== null || entries === null)
            return
        list = entries.createObject(deferred)
        if (list === null)
            return
        for (let index = 0; index < list.entries.length; ++index) {
            const entry = list.entries[index]
            // A submenu is added as one; everything else as an item.
            if (typeof entry.addMenu === "function")
                menu.addMenu(entry)
            else
                menu.addItem(entry)
        }
    }

    onMadeChanged: if (made) make()
    Component.onCompleted: if (made) make()
}
