import QtQuick
import Rizozazez

// The hint of a keyboard shortcut beside or inside a button: monospaced text
// in this desktop's key names ("Ctrl+K"), no key-cap frame, read left to
// right in every language and left out of what screen readers say.
Text {
    property string key
    // Drawn on a coloured face rather than on the window ground.
    property bool onAccent: false

    readonly property var look: Looks.kbd(Theme.skin, Theme.palette, key, onAccent)

    text: look.text
    font: look.font
    color: look.color
    opacity: look.opacity
    textFormat: Text.PlainText
    LayoutMirroring.enabled: false
    Accessible.ignored: true
}
