import QtQuick
import Rizozazez

// The place of a screen not built yet: its name, centred.
Item {
    property string title

    Accessible.role: Accessible.Pane
    Accessible.name: title

    Text {
        objectName: "frameTitle"
        anchors.centerIn: parent
        text: parent.title
        textFormat: Text.PlainText
        font: Theme.fonts.sans(13)
        color: Theme.palette.textSecondary
    }
}
