import QtQuick
import QtQuick.Window
import Rizozazez
import Rizozazez.Entry
import AppLock

// The settings window: the compact lock screen at exactly 520 × 360 while
// the application is locked, the settings otherwise. Unlocking switches the
// content in place.
Window {
    id: window

    readonly property bool locked: Entry.locked

    title: Texts.l("Settings")
    width: locked ? 520 : 760
    height: locked ? 360 : 560
    minimumWidth: locked ? 520 : 600
    minimumHeight: locked ? 360 : 420
    maximumWidth: locked ? 520 : 16777215
    maximumHeight: locked ? 360 : 16777215
    color: Theme.palette.solidGround

    Loader {
        anchors.fill: parent
        sourceComponent: window.locked ? lockScreen : settings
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
