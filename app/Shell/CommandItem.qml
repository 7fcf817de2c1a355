import QtQuick
import QtQuick.Controls
import Rizozazez.Entry
import Kit

// One menu command: its title, shortcut and enabling come from the menus'
// presenter; choosing it runs the command there, after the menu closed.
ThemedMenuItem {
    id: item

    property string command

    readonly property var entry: Menus.commands[command]

    action: Action {
        text: item.entry ? item.entry.title : ""
        shortcut: item.entry ? item.entry.shortcut : ""
        enabled: item.entry ? item.entry.enabled : false
        // Run once the menu has closed: a command that opens a modal file
        // panel would otherwise leave the open menu painted behind it.
        onTriggered: {
            const command = item.command
            Qt.callLater(() => Menus.run(command))
        }
    }
}
