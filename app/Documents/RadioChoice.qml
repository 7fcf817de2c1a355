import QtQuick
import Rizozazez
import Kit

// One choice of a group laid out in a row: the ring with its dot, then the
// text. A click or Space chooses it; a disabled one shows dimmed and takes
// neither.
FocusScope {
    id: choice

    property string text
    property bool checked: false

    signal chosen()

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    activeFocusOnTab: enabled
    opacity: enabled ? 1 : 0.5
    Accessible.role: Accessible.RadioButton
    Accessible.name: text
    Accessible.checked: checked
    Keys.onSpacePressed: if (enabled) choice.chosen()

    Row {
        id: row

        spacing: 6

        RadioMark {
            anchors.verticalCenter: parent.verticalCenter
            checked: choice.checked
            ink: Theme.palette.accent
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: choice.text
            textFormat: Text.PlainText
            font: Theme.fonts.sans(13)
            color: Theme.palette.text
        }
    }
    FocusRing {
        anchors.fill: row
        visible: choice.activeFocus
    }
    TapHandler {
        enabled: choice.enabled
        onTapped: choice.chosen()
    }
}
