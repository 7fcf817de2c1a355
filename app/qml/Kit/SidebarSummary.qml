import QtQuick
import Rizozazez

// The sidebar's summary card: what was approved in the open period, and the
// state of the sources.
Item {
    id: summary

    // A SidebarSummaryCard over the application model.
    property var card
    // The sources status text ("● synced 5m ago", "● watching", "none yet").
    property string sourcesLine

    readonly property bool glass: Theme.skin === "glass"
    readonly property real cardRadius: Theme.metrics.cardRadius

    implicitWidth: lines.implicitWidth + 22
    implicitHeight: lines.implicitHeight + 22

    Rectangle {
        anchors.fill: parent
        radius: summary.cardRadius
        color: summary.glass ? Theme.palette.card : "transparent"
    }
    RaisedHighlight {
        visible: summary.glass
        anchors.fill: parent
        radius: summary.cardRadius
    }
    Rectangle {
        anchors.fill: parent
        radius: summary.cardRadius
        color: "transparent"
        border.width: 1
        border.color: summary.glass ? Theme.palette.edge : Theme.palette.rule
    }

    Column {
        id: lines
        x: 11
        y: 11
        width: summary.width - 22
        spacing: 5

        Text {
            id: heading
            visible: summary.card ? summary.card.showsTotals : false
            // The card's width, aligned as the lines under it are: at the
            // leading edge, which a mirrored layout puts on the right.
            width: parent.width
            horizontalAlignment: Text.AlignLeft
            text: summary.card ? summary.card.heading : ""
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            font: Theme.fonts.sans(11, Font.DemiBold)
            color: Theme.palette.textSecondary
        }
        SummaryLine {
            id: expensesLine
            visible: heading.visible
            title: Texts.l("Expenses")
            value: summary.card ? summary.card.expenses : ""
            valueColor: Theme.palette.text
        }
        SummaryLine {
            id: incomeLine
            visible: heading.visible
            title: Texts.l("Income")
            value: summary.card ? summary.card.income : ""
            valueColor: Theme.palette.good
        }
        SummaryLine {
            id: sourcesRow
            title: Texts.l("Sources")
            value: summary.sourcesLine
            valueFont: Theme.fonts.sans(12)
            valueColor: summary.card && summary.card.sourcesActive ? Theme.palette.good
                                                                   : Theme.palette.textSecondary
        }
    }

    // A title at the leading edge and its value at the trailing edge. When
    // the two do not fit side by side (long translations), the value goes
    // under the title, still at the trailing edge, so that neither is drawn
    // over the other; a text longer than the whole card is elided.
    component SummaryLine: Item {
        id: line

        property string title
        property string value
        property font valueFont: Theme.fonts.sans(12, Font.DemiBold)
        property color valueColor
        readonly property bool sideBySide:
            lineTitle.implicitWidth + 8 + lineValue.implicitWidth <= width

        width: lines.width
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
}
