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
            text: summary.card ? summary.card.heading : ""
            textFormat: Text.PlainText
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
        Item {
            id: sourcesRow
            width: parent.width
            implicitHeight: Math.max(sourcesTitle.implicitHeight, sourcesStatus.implicitHeight)
            Text {
                id: sourcesTitle
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: Texts.l("Sources")
                textFormat: Text.PlainText
                font: Theme.fonts.sans(12)
                color: Theme.palette.textSecondary
            }
            Text {
                id: sourcesStatus
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: summary.sourcesLine
                textFormat: Text.PlainText
                font: Theme.fonts.sans(12)
                color: summary.card && summary.card.sourcesActive ? Theme.palette.good
                                                                  : Theme.palette.textSecondary
            }
        }
    }

    component SummaryLine: Item {
        property string title
        property string value
        property color valueColor

        width: lines.width
        implicitHeight: Math.max(lineTitle.implicitHeight, lineValue.implicitHeight)
        Text {
            id: lineTitle
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: parent.title
            textFormat: Text.PlainText
            font: Theme.fonts.sans(12)
            color: Theme.palette.textSecondary
        }
        Text {
            id: lineValue
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: parent.value
            textFormat: Text.PlainText
            font: Theme.fonts.sans(12, Font.DemiBold)
            color: parent.valueColor
        }
    }
}
