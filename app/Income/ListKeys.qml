import QtQuick
import Rizozazez

// The invisible j / k keys of an income list: j selects the next row and k
// the previous one, stopping at the ends. They are live only while the
// model allows single-letter keys and no text field has the focus, so that
// typing in a field never moves a list.
Item {
    id: keys

    // The list's presenter: its `lettersActive` and `step(delta)`.
    required property var presenter

    readonly property bool typing: {
        const focused = Window.activeFocusItem
        return focused !== null && ("cursorPosition" in focused) && !focused.readOnly
    }
    readonly property bool live: presenter.lettersActive && !typing

    visible: false
    Accessible.ignored: true

    Shortcut {
        sequence: "J"
        enabled: keys.live
        context: Qt.WindowShortcut
        onActivated: keys.presenter.step(1)
    }
    Shortcut {
        sequence: "K"
        enabled: keys.live
        context: Qt.WindowShortcut
        onActivated: keys.presenter.step(-1)
    }
}
