import QtQuick
import Rizozazez

// The opaque card a sheet stands on: in glass the window's ground is
// translucent and would let the screen beneath print through.
Rectangle {
    readonly property var look: Looks.popup(Theme.skin, Theme.palette)

    radius: look.radius
    color: look.fill
    border.color: look.border
    border.width: 1
}
