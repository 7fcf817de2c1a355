import QtQuick
import Rizozazez
import Kit

// Where the settings screen goes: it lays itself out in the interface
// language's direction. Empty until the settings are built.
Item {
    LayoutMirroring.enabled: Language.rightToLeft
    LayoutMirroring.childrenInherit: true

    WindowBackground {}

    Kicker {
        anchors.centerIn: parent
        label: Texts.l("Settings")
        color: Theme.palette.textSecondary
    }
}
