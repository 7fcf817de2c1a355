import QtQuick
import QtQuick.Layouts
import Rizozazez

// What stands between two panes side by side: a clear gap where panes float
// (glass), a vertical rule where they touch (paper).
Item {
    id: gap

    readonly property var look: Looks.paneGap(Theme.skin, Theme.palette)

    implicitWidth: look.gap ? look.width : look.thickness
    Layout.fillHeight: true
    Layout.preferredWidth: implicitWidth
    Accessible.ignored: true

    Rule {
        visible: !gap.look.gap
        vertical: true
        anchors.fill: parent
    }
}
