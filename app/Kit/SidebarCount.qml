import QtQuick
import Rizozazez

// The count at the trailing end of a row, shown exactly as given: plain
// secondary figures, or a badge when `prominent`. On the current row's plate
// (the nearest enclosing item with `onCurrentPlate`, normally a SidebarRow) it
// takes the plate's colours.
Item {
    id: count

    property string text
    property bool prominent: false
    // From the nearest enclosing item that declares `onCurrentPlate`; false
    // when there is none.
    readonly property bool onPlate: plateHost !== null && plateHost.onCurrentPlate === true
    property Item plateHost: null

    readonly property color plateForeground: Theme.skin === "glass" ? Theme.palette.onPrimary
                                                                      : Theme.palette.onCurrent
    readonly property color textColor: prominent ? (onPlate ? Theme.palette.primary
                                                            : Theme.palette.onAccent)
                                                 : (onPlate ? Qt.rgba(plateForeground.r,
                                                                      plateForeground.g,
                                                                      plateForeground.b,
                                                                      plateForeground.a * 0.8)
                                                            : Theme.palette.textSecondary)

    implicitWidth: label.implicitWidth + (prominent ? 14 : 0)
    implicitHeight: label.implicitHeight + (prominent ? 2 : 0)
    baselineOffset: label.y + label.baselineOffset
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    function findPlateHost() {
        for (let item = parent; item; item = item.parent) {
            if (item.onCurrentPlate !== undefined) {
                return item
            }
        }
        return null
    }
    onParentChanged: plateHost = findPlateHost()
    Component.onCompleted: plateHost = findPlateHost()

    Rectangle {
        id: badge
        visible: count.prominent
        anchors.fill: parent
        radius: height / 2
        color: count.onPlate ? count.plateForeground : Theme.palette.accent
    }
    Text {
        id: label
        x: count.prominent ? 7 : 0
        y: count.prominent ? 1 : 0
        text: count.text
        textFormat: Text.PlainText
        maximumLineCount: 1
        font: count.prominent ? Theme.fonts.sans(11, Font.DemiBold) : Theme.fonts.mono(11)
        color: count.textColor
        Accessible.ignored: true
    }
}
