import QtQuick
import Rizozazez

// The label of a menu in the window's top bar, drawn to match the bar's
// buttons; the menu around it does the interaction.
Item {
    id: menuLabel

    property string title
    property string kind: "secondary"

    readonly property var look: Looks.barMenuLabel(Theme.skin, Theme.palette, kind)

    implicitHeight: look.height
    implicitWidth: label.implicitWidth + 2 * look.paddingH
    Accessible.role: Accessible.StaticText
    Accessible.name: title

    DeferredShadow {
        wanted: menuLabel.look.shadowColor.a > 0
        anchors.fill: shape
        caster: shape
        down: menuLabel.look.shadowDown
        blur: menuLabel.look.shadowRadius
        shade: menuLabel.look.shadowColor
    }
    Rectangle {
        id: shape
        anchors.fill: parent
        radius: menuLabel.look.radius
        color: menuLabel.look.fill
    }
    RaisedHighlight {
        anchors.fill: parent
        radius: menuLabel.look.radius
    }
    Text {
        id: label
        anchors.centerIn: parent
        text: menuLabel.title
        font: menuLabel.look.font
        color: menuLabel.look.foreground
        textFormat: Text.PlainText
        Accessible.ignored: true
    }
}
