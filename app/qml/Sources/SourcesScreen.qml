import QtQuick
import Rizozazez
import Kit

// Placeholder; filled in by its own change.
Item {
    objectName: "sourcesScreen"
    Text {
        anchors.centerIn: parent
        text: Texts.l("Sources")
        textFormat: Text.PlainText
        color: Theme.palette.textSecondary
    }
}
