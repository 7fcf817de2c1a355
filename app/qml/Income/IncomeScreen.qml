import QtQuick
import Rizozazez
import Kit

// Placeholder; filled in by its own change.
Item {
    objectName: "incomeScreen"
    Text {
        anchors.centerIn: parent
        text: Texts.l("Income")
        textFormat: Text.PlainText
        color: Theme.palette.textSecondary
    }
}
