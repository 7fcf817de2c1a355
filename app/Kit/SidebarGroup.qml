import QtQuick
import QtQuick.Templates as T
import Rizozazez

// A collapsible group of rows under a small header. The caller owns the
// folded or unfolded state: `expanded` shows it, and a click on the header
// sends `expandRequested` with the opposite value for the caller to store.
// While folded the rows are not made at all.
Column {
    id: group

    property string title
    property bool expanded: true
    // The rows, made only while the group is expanded.
    default property Component content
    readonly property Item contentItem: rows.item

    signal expandRequested(bool expanded)

    spacing: 1

    T.AbstractButton {
        id: header
        width: group.width
        leftPadding: 10
        rightPadding: 10
        topPadding: 6
        bottomPadding: 4
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        implicitWidth: leftPadding + rightPadding + headerTitle.implicitWidth + 8 + chevron.width
        implicitHeight: topPadding + bottomPadding
                        + Math.max(headerTitle.implicitHeight, chevron.height)
        Accessible.role: Accessible.Button
        Accessible.name: group.expanded ? Texts.l("%@, expanded", [group.title])
                                        : Texts.l("%@, collapsed", [group.title])
        onClicked: group.expandRequested(!group.expanded)

        contentItem: Item {
            Text {
                id: headerTitle
                anchors.left: parent.left
                anchors.right: chevron.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: group.title
                textFormat: Text.PlainText
                // Set, so that it follows the layout's direction.
                horizontalAlignment: Text.AlignLeft
                maximumLineCount: 1
                elide: Text.ElideRight
                font: Theme.fonts.sans(11, Font.DemiBold)
                color: Theme.palette.textSecondary
                Accessible.ignored: true
            }
            Icon {
                id: chevron
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                size: 9
                // A folded group points along the reading direction. The
                // icon is chosen rather than mirrored: not every renderer
                // mirrors an image.
                name: group.expanded ? "chevron-down"
                                     : header.mirrored ? "chevron-left" : "chevron-right"
                color: Theme.palette.textSecondary
            }
        }
        background: FocusRing {
            visible: header.visualFocus
            cornerRadius: 6
        }

        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }
    Loader {
        id: rows
        width: group.width
        active: group.expanded
        // A loader keeps the size of the rows it let go, so a folded group
        // would leave their height empty; the column skips it instead.
        visible: active
        sourceComponent: group.content
    }
}
