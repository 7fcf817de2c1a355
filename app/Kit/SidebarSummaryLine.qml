import QtQuick
import Rizozazez

// A line of the sidebar's summary card: a title at the leading edge and its
// value at the trailing edge. When the two do not fit side by side (long
// translations), the value goes under the title, still at the trailing edge,
// so that neither is drawn over the other; a text longer than the whole card
// is elided. (A file of its own: Qt compiles a file holding an inline
// component afresh at every start instead of reading it from its cache.)
Item {
    id: line

    property string title
    property string value
    property font valueFont: Theme.fonts.sans(12, Font.DemiBold)
    property color valueColor
    readonly property bool sideBySide:
        lineTitle.implicitWidth + 8 + lineValue.implicitWidth <= width

    implicitHeight: sideBySide ? Math.max(lineTitle.implicitHeight, lineValue.implicitHeight)
                               : lineTitle.implicitHeight + lineValue.implicitHeight
    Text {
        id: lineTitle
        anchors.left: parent.left
        y: line.sideBySide ? (line.height - height) / 2 : 0
        width: Math.min(implicitWidth, line.width)
        text: line.title
        textFormat: Text.PlainText
        maximumLineCount: 1
        elide: Text.ElideRight
        font: Theme.fonts.sans(12)
        color: Theme.palette.textSecondary
    }
    Text {
        id: lineValue
        anchors.right: parent.right
        y: line.sideBySide ? (line.height - height) / 2 : lineTitle.implicitHeight
        width: Math.min(implicitWidth, line.width)
        text: line.value
        textFormat: Text.PlainText
        maximumLineCount: 1
        elide: Text.ElideRight
        font: line.valueFont
        color: line.valueColor
    }
}
