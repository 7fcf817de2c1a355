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
        SidebarSummaryLine {
            id: expensesLine
            width: lines.width
            visible: heading.visible
            title: Texts.l("Expenses")
            value: summary.card ? summary.card.expenses : ""
            valueColor: Theme.palette.text
        }
        SidebarSummaryLine {
            id: incomeLine
            width: lines.width
            visible: heading.visible
            title: Texts.l("Income")
            value: summary.card ? summary.card.income : ""
            valueColor: Theme.palette.good
        }
        SidebarSummaryLine {
            id: sourcesRow
            width: lines.width
            title: Texts.l("Sources")
            value: summary.sourcesLine
            valueFont: Theme.fonts.sans(12)
            valueColor: summary.card && summary.card.sourcesActive ? Theme.palette.good
                                                                   : Theme.palette.textSecondary
        }
    }
}
