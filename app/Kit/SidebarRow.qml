import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Rizozazez

// One clickable row of a side list: the title, then whatever the caller puts
// inside it (usually a SidebarCount) at the trailing end. The current row
// stands on a CurrentPlate; everything inside reads `onCurrentPlate` (true on
// the current row only) to take the plate's colours.
T.AbstractButton {
    id: row

    property string title
    property bool selected: false
    property bool compact: false
    default property alias trailing: trailingHolder.data

    readonly property bool onCurrentPlate: selected
    // The colour of the row's own text; a trailing view may keep its own.
    readonly property color foreground: !selected ? Theme.palette.text
                                                  : Theme.skin === "glass" ? Theme.palette.onPrimary
                                                                           : Theme.palette.onCurrent
    readonly property var hoverLook: Looks.hoverPlate(Theme.skin, Theme.palette, 0, 10, hovered,
                                                      enabled)

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    leftPadding: 10
    rightPadding: 10
    topPadding: compact ? 4 : 6
    bottomPadding: compact ? 4 : 6
    implicitWidth: leftPadding + rightPadding + contentItem.implicitWidth
    implicitHeight: topPadding + bottomPadding + contentItem.implicitHeight
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.selected: selected
    Accessible.selectable: true

    contentItem: RowLayout {
        id: line
        spacing: 8
        Text {
            id: titleText
            Layout.alignment: Qt.AlignBaseline
            Layout.fillWidth: false
            // What the trailing view, the spacer and the two gaps beside it
            // leave: a long count keeps its place and a long title takes a
            // second line (French "Remettre au comptable").
            Layout.maximumWidth: row.availableWidth - trailingHolder.implicitWidth - 6
                                 - 2 * line.spacing
            text: row.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font: row.selected && !row.compact ? Theme.fonts.sans(13, Font.DemiBold)
                                               : Theme.fonts.sans(13)
            color: row.foreground
            Accessible.ignored: true
        }
        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 6
        }
        Item {
            id: trailingHolder
            Layout.alignment: Qt.AlignBaseline
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
            baselineOffset: children.length > 0 ? children[0].y + children[0].baselineOffset : 0
        }
    }
    background: Item {
        HoverPlate {
            look: row.hoverLook
        }
        CurrentPlate {
            visible: row.selected
        }
        FocusRing {
            visible: row.visualFocus
            cornerRadius: 10
        }
    }

    HoverHandler {
        cursorShape: row.hoverLook.pointingHand ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
