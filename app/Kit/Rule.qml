import QtQuick
import QtQuick.Layouts
import Rizozazez

// A hairline between panes, rows and sections: the skin's own line unless
// given a colour. It fixes only its thickness; the length fills what it is
// given.
Item {
    id: rule

    // The caller's own colour; undefined gives the skin's line.
    property var color: undefined
    property bool vertical: false

    readonly property var look: Looks.rule(Theme.skin, Theme.palette, rule.color)

    implicitWidth: vertical ? look.thickness : 0
    implicitHeight: vertical ? 0 : look.thickness
    Layout.fillWidth: !vertical
    Layout.fillHeight: vertical
    Layout.preferredWidth: vertical ? look.thickness : -1
    Layout.preferredHeight: vertical ? -1 : look.thickness
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        color: rule.look.color
    }
}
