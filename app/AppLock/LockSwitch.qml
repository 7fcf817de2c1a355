import QtQuick
import QtQuick.Templates as T
import Rizozazez

// An on/off switch in the theme's colours. It shows `checked` as bound and
// only asks for a change through `flipped(wanted)`: the owner decides.
T.AbstractButton {
    id: control

    signal flipped(bool wanted)

    implicitWidth: 34
    implicitHeight: 20
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: checked
    onClicked: flipped(!checked)

    background: Rectangle {
        radius: height / 2
        // Off, the track is a grey that shows on every ground of both skins.
        color: control.checked ? Theme.palette.controlTint : Theme.palette.textTertiary
        opacity: control.enabled ? 1 : 0.5
        border.width: control.visualFocus ? 2 : 0
        border.color: Theme.palette.controlTint

        Rectangle {
            width: parent.height - 4
            height: width
            radius: width / 2
            y: 2
            x: control.checked ? parent.width - width - 2 : 2
            color: "white"
        }
    }
}
