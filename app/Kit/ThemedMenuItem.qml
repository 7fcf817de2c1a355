import QtQuick
import QtQuick.Controls
import Rizozazez

// An item of a themed menu: its title at the start, the shortcut of its
// action at the far end (Ctrl+O), both mirrored with the layout in a
// right-to-left language while the shortcut itself reads left to right. A
// disabled item is faded; the item under the pointer sits on a plate. An
// item of a choice whose items exclude each other (`exclusive`) is marked
// with a radio mark, not a check box.
MenuItem {
    id: item

    property bool exclusive: false

    // The menu's own look when it has one, so a menu's rows share one.
    readonly property var look: menu && menu.look ? menu.look : Looks.menu(Theme.skin, Theme.palette)
    // The shortcut as this desktop writes it; empty without an action or a
    // shortcut.
    readonly property string shortcutText: action ? Looks.shortcutText(action.shortcut) : ""
    readonly property real indicatorSpace: checkable && indicator ? indicator.width + spacing : 0
    readonly property real arrowSpace: subMenu && arrow ? arrow.width + spacing : 0

    horizontalPadding: look.itemPaddingH
    verticalPadding: look.itemPaddingV
    spacing: look.spacing
    font: look.titleFont

    contentItem: Item {
        implicitWidth: item.indicatorSpace + title.implicitWidth
                       + (item.shortcutText.length > 0 ? item.look.shortcutGap + shortcut.implicitWidth : 0)
                       + item.arrowSpace
        implicitHeight: Math.max(title.implicitHeight, shortcut.implicitHeight)

        Text {
            id: title

            objectName: "menuItemTitle"
            anchors.left: parent.left
            anchors.leftMargin: item.indicatorSpace
            anchors.verticalCenter: parent.verticalCenter
            text: item.text
            textFormat: Text.PlainText
            font: item.look.titleFont
            color: item.enabled ? item.look.text : item.look.disabledText
        }
        Text {
            id: shortcut

            objectName: "menuItemShortcut"
            visible: text.length > 0
            anchors.right: parent.right
            anchors.rightMargin: item.arrowSpace
            anchors.baseline: title.baseline
            text: item.shortcutText
            textFormat: Text.PlainText
            font: item.look.shortcutFont
            color: item.enabled ? item.look.shortcut : item.look.disabledShortcut
            Accessible.ignored: true
        }
    }

    indicator: Item {
        id: marks

        // The item under a name of its own: inside the loader below, `item`
        // is the loader's made object.
        readonly property MenuItem entry: item

        x: item.mirrored ? item.width - width - item.rightPadding : item.leftPadding
        y: (item.height - height) / 2
        implicitWidth: 14
        implicitHeight: 14
        visible: item.checkable

        // Made only for an item that can be checked: a window's menus hold
        // dozens of plain commands, all made with the window.
        Loader {
            anchors.fill: parent
            active: marks.entry.checkable
            sourceComponent: Item {
                RadioMark {
                    objectName: "menuRadioMark"
                    anchors.fill: parent
                    visible: marks.entry.exclusive
                    checked: marks.entry.checked
                    ink: marks.entry.enabled ? marks.entry.look.text : marks.entry.look.disabledText
                }
                Icon {
                    objectName: "menuCheckMark"
                    anchors.centerIn: parent
                    visible: !marks.entry.exclusive && marks.entry.checked
                    name: "checkmark"
                    size: 12
                    color: marks.entry.enabled ? marks.entry.look.text : marks.entry.look.disabledText
                }
            }
        }
    }

    arrow: Icon {
        x: item.mirrored ? item.leftPadding : item.width - width - item.rightPadding
        y: (item.height - height) / 2
        visible: item.subMenu
        // Towards the side the submenu opens on: the reading direction's end.
        // Drawn, and so read, only for an item that opens a submenu.
        name: !item.subMenu ? "" : Language.rightToLeft ? "chevron-left" : "chevron-right"
        size: item.look.arrowSize
        color: item.enabled ? item.look.text : item.look.disabledText
    }

    background: Rectangle {
        radius: item.look.itemRadius
        color: item.look.highlight
        visible: item.enabled && (item.highlighted || item.down)
    }
}
