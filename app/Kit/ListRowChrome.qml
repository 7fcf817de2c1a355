import QtQuick
import Rizozazez

// The surroundings of a list row: its padding, the look of a selected row and
// the line under it. The row's content is the one item placed inside; the
// chrome gives it its width and takes its height from it.
Item {
    id: chrome

    property bool selected: false
    // "light", "strong" or "none": the paper skin's line under the row.
    property string rule: "light"
    property bool compact: false
    default property alias content: holder.data

    readonly property var look: Looks.rowChrome(Theme.skin, Theme.palette, selected, rule, compact)
    readonly property Item contentItem: holder.children.length > 0 ? holder.children[0] : null
    readonly property real paddingH: look.contentPaddingH + look.insetH
    readonly property real paddingV: look.contentPaddingV + look.insetV

    implicitWidth: (contentItem ? contentItem.implicitWidth : 0) + 2 * paddingH
    implicitHeight: (contentItem ? contentItem.implicitHeight : 0) + 2 * paddingV

    onContentItemChanged: {
        if (contentItem) {
            contentItem.anchors.left = holder.left
            contentItem.anchors.right = holder.right
            contentItem.anchors.verticalCenter = holder.verticalCenter
        }
    }

    Rectangle {
        id: background
        anchors.fill: parent
        color: chrome.look.background
    }
    SelectedRowPlate {
        id: plate
        visible: chrome.look.plate
        anchors.fill: parent
        anchors.leftMargin: chrome.look.insetH
        anchors.rightMargin: chrome.look.insetH
        anchors.topMargin: chrome.look.insetV
        anchors.bottomMargin: chrome.look.insetV
        plateRadius: chrome.look.plateRadius
    }
    Item {
        id: holder
        anchors.fill: parent
        anchors.leftMargin: chrome.paddingH
        anchors.rightMargin: chrome.paddingH
        anchors.topMargin: chrome.paddingV
        anchors.bottomMargin: chrome.paddingV
    }
    Rule {
        id: separator
        visible: chrome.look.separatorVisible
        color: chrome.look.separator
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
