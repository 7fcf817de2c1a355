import QtQuick
import Rizozazez
import Kit

// The sheet that opens a received bundle as the accountant's read-only copy:
// not built yet, it names itself and the bundle. Escape closes it.
PopupCard {
    id: sheet
    objectName: "openBundleSheet"

    property string bundle

    signal dismissed()

    implicitWidth: 480
    implicitHeight: column.implicitHeight + 2 * 28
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
