import QtQuick
import QtQuick.Layouts
import Rizozazez
import Kit

// Expenses and income of every month of the span as two bars side by side,
// over two or three gridlines, under a heading with the colour legend and
// above the month names. Everything it draws comes from `chart`.
ColumnLayout {
    id: monthChart

    // {axis: [{text, fraction}], grid: [fraction], months: [{expenses,
    // income}], labels: [text]}, heights as fractions of the scale's top.
    property var chart: ({})
    property var look: ({})
    // Each bar's width for a month column `slot` points wide.
    property var barWidth: function(slot) { return 2 }

    readonly property var months: chart.months || []
    readonly property color expensesColour: Theme.palette[look.expensesRole || "accent"]

    spacing: 0
    Accessible.role: Accessible.Chart
    Accessible.name: (Language.code, Texts.l("Expenses and income per month"))

    RowLayout {
        Layout.fillWidth: true
        Layout.bottomMargin: monthChart.look.headingBottom || 0
        SectionLabel {
            label: (Language.code, Texts.l("Month by month"))
        }
        Item { Layout.fillWidth: true }
        Row {
            spacing: monthChart.look.legendSpacing || 0
            Repeater {
                model: (Language.code,
                        [{colour: monthChart.expensesColour, text: Texts.l("Expenses")},
                         {colour: Theme.palette.good, text: Texts.l("Income")}])
                delegate: Row {
                    required property var modelData
                    spacing: monthChart.look.swatchSpacing || 0
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: monthChart.look.swatchSize || 0
                        height: width
                        radius: monthChart.look.swatchRadius || 0
                        color: modelData.colour
                    }
                    Text {
                        text: modelData.text
                        textFormat: Text.PlainText
                        font: Theme.fonts.sans(11)
                        color: Theme.palette.textSecondary
                    }
                }
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: monthChart.look.axisGap || 0
        Accessible.ignored: true

        Item {
            objectName: "chartAxis"
            Layout.preferredWidth: monthChart.look.axisWidth || 0
            Layout.preferredHeight: monthChart.look.plotHeight || 0
            Layout.alignment: Qt.AlignTop
            // The numbers read left to right in every language.
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true
            Repeater {
                model: monthChart.chart.axis || []
                delegate: Text {
                    required property var modelData
                    anchors.right: parent.right
                    y: (1 - modelData.fraction) * (monthChart.look.plotHeight || 0)
                       - (monthChart.look.axisLift || 0)
                    text: modelData.text
                    textFormat: Text.PlainText
                    font: Theme.skin === "glass" ? Theme.fonts.sans(10.5) : Theme.fonts.mono(10)
                    color: Theme.palette.textTertiary
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: monthChart.look.labelsGap || 0

            Item {
                id: plot
                objectName: "chartPlot"
                Layout.fillWidth: true
                Layout.preferredHeight: monthChart.look.plotHeight || 0
                readonly property real slot: monthChart.months.length > 0
                                             ? width / monthChart.months.length : width
                readonly property real bar: monthChart.barWidth(slot)

                Repeater {
                    model: monthChart.chart.grid || []
                    delegate: Rectangle {
                        required property var modelData
                        width: plot.width
                        height: monthChart.look.gridThickness || 0
                        y: plot.height - modelData * plot.height
                        color: Theme.palette.hairline
                    }
                }
                Row {
                    objectName: "chartColumns"
                    anchors.bottom: parent.bottom
                    anchors.left: parent.left
                    Repeater {
                        model: monthChart.months
                        delegate: Item {
                            required property var modelData
                            width: plot.slot
                            height: plot.height
                            Row {
                                anchors.bottom: parent.bottom
                                anchors.horizontalCenter: parent.horizontalCenter
                                spacing: monthChart.look.barGap || 0
                                ChartBar {
                                    anchors.bottom: parent.bottom
                                    width: plot.bar
                                    height: modelData.expenses * plot.height
                                    radius: monthChart.look.barRadius || 0
                                    fill: monthChart.expensesColour
                                }
                                ChartBar {
                                    anchors.bottom: parent.bottom
                                    width: plot.bar
                                    height: modelData.income * plot.height
                                    radius: monthChart.look.barRadius || 0
                                    fill: Theme.palette.good
                                }
                            }
                        }
                    }
                }
                Rectangle {
                    objectName: "chartBaseline"
                    anchors.bottom: parent.bottom
                    width: plot.width
                    height: monthChart.look.baselineThickness || 0
                    color: Theme.palette[monthChart.look.baselineRole || "text"]
                    opacity: monthChart.look.baselineOpacity || 1
                }
            }

            Row {
                objectName: "chartLabels"
                Layout.fillWidth: true
                Repeater {
                    model: (Language.code, monthChart.chart.labels || [])
                    delegate: Item {
                        required property var modelData
                        width: plot.slot
                        height: label.implicitHeight
                        Text {
                            id: label
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: modelData
                            textFormat: Text.PlainText
                            wrapMode: Text.NoWrap
                            font: Theme.skin === "glass" ? Theme.fonts.sans(11) : Theme.fonts.mono(10)
                            color: Theme.palette.textSecondary
                        }
                    }
                }
            }
        }
    }
}
