import QtQuick
import QtQuick.Layouts
import Kit

// A link of a header row: as wide as its text, shortened (never spilling
// over the pane) when a language makes the row too wide for it.
UnderlineLink {
    Layout.fillWidth: true
    Layout.preferredWidth: Math.ceil(implicitWidth)
    Layout.maximumWidth: Math.ceil(implicitWidth)
    Layout.minimumWidth: Math.min(implicitWidth, 40)
}
