import QtQuick
import Rizozazez

// The ground of a window's whole content. Glass would show the desktop
// through the window, but no desktop blur reaches this program, so every
// window is drawn opaque in solidGround, as with reduced transparency; the
// window's own colour follows, so nothing shows through before the content
// is drawn.
Rectangle {
    id: ground

    property bool reduceTransparency: true

    readonly property var look: Looks.windowGround(Theme.skin, Theme.palette, reduceTransparency)

    anchors.fill: parent
    color: look.fill
    Accessible.ignored: true

    Binding {
        target: ground.Window.window
        when: ground.Window.window !== null && !ground.look.translucent
        property: "color"
        value: ground.look.fill
    }
}
