import QtQuick
import Rizozazez

// One way this computer may hold a store, as a choice among others: a radio
// mark and its title.
PlainTextButton {
    id: option

    property string title
    property bool chosen: false

    inset: 4
    Accessible.role: Accessible.RadioButton
    Accessible.name: title
    Accessible.checked: chosen

    Row {
        spacing: 6

        RadioMark {
            anchors.verticalCenter: parent.verticalCenter
            checked: option.chosen
            ink: Theme.palette.text
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: option.title
            textFormat: Text.PlainText
            font: Theme.fonts.sans(13)
            color: Theme.palette.text
        }
    }
}
