import QtQuick
import Rizozazez

// The sheet that opens a received bundle as the accountant's read-only copy:
// not built yet, it names itself and the bundle. Escape closes it.
Rectangle {
    id: sheet
    objectName: "openBundleSheet"

    property string bundle

    signal dismissed()

    // An opaque card: in glass the window's ground is translucent and would
    // let the view beneath print through.
    readonly property var look: Looks.popup(Theme.skin, Theme.palette)

    implicitWidth: 480
    implicitHeight: column.implicitHeight + 2 * 28
    radius: look.radius
    color: look.fill
    border.color: look.border
    border.width: 1
    focus: true
    Keys.onEscapePressed: sheet.dismissed()

    Column {
        id: column
        x: 28
        y: 28
        width: parent.width - 2 * 28
        spacing: 8

        Text {
            text: Texts.l("Open a received bundle")
            textFormat: Text.PlainText
            font: Theme.fonts.sans(13, Font.DemiBold)
            color: Theme.palette.text
        }
        Text {
            width: parent.width
            text: sheet.bundle
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            font: Theme.fonts.sans(11)
            color: Theme.palette.textSecondary
        }
    }
}
