import QtQuick
import QtQuick.Window
import Rizozazez
import Rizozazez.Entry
import AppLock

// The settings window: the compact lock screen at exactly 520 × 360 while
// the application is locked, the settings (820 × 600 at least) otherwise. Unlocking switches the
// content in place.
Window {
    id: window

    readonly property bool locked: Entry.locked

    title: Texts.l("Settings")
    width: locked ? 520 : 820
    height: locked ? 360 : 600
    minimumWidth: locked ? 520 : 820
    minimumHeight: locked ? 360 : 600
    maximumWidth: locked ? 520 : 16777215
    maximumHeight: locked ? 360 : 16777215
    color: Theme.palette.solidGround

    Loader {
        anchors.fill: parent
        // Holds the focus, so that an Escape no field or sheet inside took
        // reaches it and closes the window.
        focus: true
        sourceComponent: window.locked ? lockScreen : settings
        Keys.onEscapePressed: window.close()
    }

    // Ctrl+W, as in every other window of the desktop.
    Shortcut {
        sequences: [StandardKey.Close]
        context: Qt.WindowShortcut
        onActivated: window.close()
    }

    Component {
        id: lockScreen

        LockScreen {
            compact: true
            width: 520
            height: 360
        }
    }

    Component {
        id: settings

        SettingsFrame {}
    }
}
