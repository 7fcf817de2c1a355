import QtQuick
import Rizozazez
import Rizozazez.Overlays

// A floating note over a window: its content in the palette's text colour
// for inverse grounds, on an inverse plate with the skin's corners. Other
// screens use it for their own notes.
Rectangle {
    id: note

    property bool compact: false
    default property alias content: holder.data
    readonly property var chrome: ToastLooks.chrome(compact, Theme.skin)

    implicitWidth: holder.childrenRect.width + 2 * chrome.paddingH
    implicitHeight: holder.childrenRect.height + 2 * chrome.paddingV
    width: implicitWidth
    height: implicitHeight
    radius: chrome.cornerRadius
    color: Theme.palette.inverse

    Item {
        id: holder

        x: note.chrome.paddingH
        y: note.chrome.paddingV
        width: childrenRect.width
        height: childrenRect.height
    }
}
