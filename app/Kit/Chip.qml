import QtQuick
import Rizozazez

// A small coloured label for a status, a kind or a tag, in one of the tones
// "amber", "blue", "green" or "grey". A text too long for the chip is cut.
// A chip that states something (a status, "Default") rather than naming a
// value sets `kicker`: its words are drawn in the skin's kicker style,
// spaced capitals on paper and as written on glass.
Rectangle {
    id: chip

    property string label
    property string tone: "grey"
    property bool mono: false
    property bool kicker: false

    readonly property var look: Looks.chip(Theme.skin, Theme.palette, tone, mono)
    readonly property var kickerLook: Looks.kicker(Theme.skin, label, 10, 0.6)

    implicitWidth: text.implicitWidth + 2 * look.paddingH
    implicitHeight: text.implicitHeight + 2 * look.paddingV
    radius: Math.min(look.radius, height / 2)
    color: look.background
    Accessible.role: Accessible.StaticText
    Accessible.name: label

    Text {
        id: text
        anchors.fill: parent
        anchors.leftMargin: chip.look.paddingH
        anchors.rightMargin: chip.look.paddingH
        anchors.topMargin: chip.look.paddingV
        anchors.bottomMargin: chip.look.paddingV
        text: chip.kicker ? chip.kickerLook.text : chip.label
        font: chip.kicker ? chip.kickerLook.font : chip.look.font
        color: chip.look.foreground
        textFormat: Text.PlainText
        maximumLineCount: 1
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }
}
