import QtQuick
import Rizozazez

// An empty strip that keeps content clear of the window's own buttons when
// the interface language runs the other way from the application's layout.
Item {
    readonly property real clearance: Looks.windowButtonsClearance(
                                          Language.code,
                                          Qt.application.layoutDirection === Qt.RightToLeft)

    implicitWidth: clearance
    implicitHeight: clearance > 0 ? 1 : 0
    visible: clearance > 0
    Accessible.ignored: true
}
