import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Statistics
import Kit
import Documents

// The statistics section: four headline figures of the chosen span, the
// month chart and one ranked list of vendors, clients or categories, whose
// rows open their documents in the library. It only reads the books.
FramePane {
    id: screen
    objectName: "statisticsScreen"
    detail: true

    property var model: AppModel
    // The list shown; vendors whenever the screen is made.
    property int tab: 0
    // Which lists of the tab show all their lines: kept while the model
    // reloads (the lists are made again), collapsed with each new tab.
    property var expanded: [false, false]
    onTabChanged: expanded = [false, false]

    readonly property bool glass: Theme.skin === "glass"
    readonly property var look: figures.look(Theme.skin)
    readonly property color expensesColour: Theme.palette[look.expensesRole]
    readonly property alias presenter: figures

    StatisticsScreenModel {
        id: figures
        model: screen.model
    }

    Text {
        objectName: "statisticsMessage"
        visible: !figures.ready && !figures.computing
        anchors.fill: parent
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        text: (Language.code, Texts.l("Statistics appear once documents are approved."))
        textFormat: Text.PlainText
        font: Theme.fonts.sans(13)
        color: Theme.palette.textSecondary
    }

    ColumnLayout {
        visible: figures.ready
        anchors.fill: parent
        spacing: 0

        // The paper header: title, subline and the span picker.
        RowLayout {
            objectName: "paperHeader"
            visible: !screen.glass
            Layout.fillWidth: true
            Layout.leftMargin: 26
            Layout.rightMargin: 26
            Layout.topMargin: 20
            Layout.bottomMargin: 12
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Text {
                    text: (Language.code, Texts.l("Statistics"))
                    textFormat: Text.PlainText
                    font: Theme.fonts.serifText(30)
                    color: Theme.palette.text
                }
                Text {
                    objectName: "statisticsSubline"
                    Layout.fillWidth: true
                    text: (Language.code, figures.subline)
                    textFormat: Text.PlainText
                    font: Theme.fonts.mono(11)
                    color: Theme.palette.textSecondary
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
            }
            SegmentedPill {
                objectName: "spanPicker"
                Layout.alignment: Qt.AlignBottom
                options: (Language.code, figures.spans)
                selection: figures.span
                onActivated: function(value) { figures.span = value }
            }
        }
        Rule {
            visible: !screen.glass
            Layout.fillWidth: true
        }

        Flickable {
            id: scroller
            objectName: "statisticsScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: column.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            ColumnLayout {
                id: column
                width: scroller.width
                spacing: 0

                Text {
                    objectName: "glassSubline"
                    visible: screen.glass
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.topMargin: 12
                    text: (Language.code, figures.subline)
                    textFormat: Text.PlainText
                    font: Theme.fonts.sans(11)
                    color: Theme.palette.textSecondary
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }

                Text {
                    objectName: "nothingApproved"
                    visible: !figures.anything
                    Layout.fillWidth: true
                    Layout.topMargin: 120
                    horizontalAlignment: Text.AlignHCenter
                    text: (Language.code, Texts.l("Nothing approved in these months yet."))
                    textFormat: Text.PlainText
                    font: Theme.fonts.sans(13)
                    color: Theme.palette.textSecondary
                }

                // The figures band.
                Item {
                    objectName: "figuresBand"
                    visible: figures.anything
                    Layout.fillWidth: true
                    implicitHeight: band.implicitHeight
                                    + (screen.glass ? 2 * 8 + 2 * 10 : 12 + 16)
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: screen.glass ? 8 : 0
                        radius: screen.glass ? 14 : 0
                        color: screen.glass ? Theme.palette.card : Theme.palette.hairline
                    }
                    Rule {
                        visible: !screen.glass
                        anchors.bottom: parent.bottom
                        width: parent.width
                        color: Theme.palette.rule
                    }
                    // Made afresh for other figures: they never replace cells inside a row
                    // that is being laid out.
                    RemadeLayout {
                        id: band
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.leftMargin: screen.glass ? 8 + 14 : 26
                        anchors.rightMargin: screen.glass ? 8 + 14 : 26
                        anchors.topMargin: screen.glass ? 8 + 10 : 12
                        model: (Language.code, figures.figures)

                        sourceComponent: RowLayout {
                            spacing: screen.look.figuresSpacing
                            Repeater {
                                model: band.shown
                                delegate: StatisticsFigure {
                                    required property var modelData
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 1
                                    Layout.alignment: Qt.AlignTop
                                    cell: modelData
                                    look: screen.look
                                }
                            }
                        }
                    }
                }

                MonthChart {
                    objectName: "monthChart"
                    visible: figures.anything
                    Layout.fillWidth: true
                    Layout.leftMargin: screen.look.margin
                    Layout.rightMargin: screen.look.margin
                    Layout.topMargin: screen.look.chartTop
                    Layout.bottomMargin: 4
                    chart: (Language.code, figures.chart)
                    look: screen.look
                    barWidth: function(slot) { return figures.barWidth(slot) }
                }

                // The list header, in the rows' columns.
                RowLayout {
                    objectName: "listHeader"
                    visible: figures.anything
                    Layout.fillWidth: true
                    Layout.leftMargin: screen.look.margin
                    Layout.rightMargin: screen.look.margin
                    Layout.topMargin: screen.look.headerTop
                    Layout.bottomMargin: screen.look.headerBottom
                    spacing: screen.look.columnSpacing
                    Item {
                        Layout.fillWidth: true
                        implicitHeight: tabs.implicitHeight
                        SegmentedPill {
                            id: tabs
                            objectName: "tabPicker"
                            options: (Language.code, figures.tabs)
                            selection: screen.tab
                            onActivated: function(value) { screen.tab = value }
                        }
                    }
                    // Over the month bars; a heading wider than them
                    // reaches into the picker's column rather than being cut.
                    SectionLabel {
                        Layout.preferredWidth: screen.look.monthsWidth
                        Layout.minimumWidth: implicitWidth
                        label: (Language.code, figures.monthsHeading)
                    }
                    SectionLabel {
                        Layout.preferredWidth: screen.look.shareWidth
                        label: (Language.code, Texts.l("Share"))
                        elide: Text.ElideRight
                    }
                    Item { Layout.preferredWidth: screen.look.percentWidth }
                    SectionLabel {
                        Layout.preferredWidth: screen.look.totalWidth
                        horizontalAlignment: Text.AlignRight
                        label: figures.currency
                    }
                    Item { Layout.preferredWidth: screen.look.endWidth }
                }
                Rule {
                    visible: figures.anything && !screen.glass
                    Layout.fillWidth: true
                    color: Theme.palette.rule
                }

                RowsColumn {
                    spacing: 0
                    visible: listBlocks.count > 0

                    // A list per tab, made anew with each tab so it starts collapsed.
                    Repeater {
                        id: listBlocks
                        model: figures.anything ? (Language.code, figures.lists(screen.tab)) : []
                        delegate: ColumnLayout {
                            id: listBlock
                            required property var modelData
                            required property int index
                            width: parent ? parent.width : 0
                            spacing: 0
                            SectionLabel {
                                visible: listBlock.index === 1
                                Layout.leftMargin: screen.look.margin
                                Layout.rightMargin: screen.look.margin
                                Layout.topMargin: 14
                                Layout.bottomMargin: 6
                                label: (Language.code, Texts.l("Income"))
                            }
                            StatisticsRows {
                                objectName: "statisticsRows"
                                Layout.fillWidth: true
                                list: listBlock.modelData
                                look: screen.look
                                expensesColour: screen.expensesColour
                                showAllText: function(count, all) { return figures.showAllText(count, all) }
                                showAll: screen.expanded[listBlock.index] === true
                                onShowAllChanged: {
                                    if (screen.expanded[listBlock.index] !== showAll) {
                                        const lists = screen.expanded.slice()
                                        lists[listBlock.index] = showAll
                                        screen.expanded = lists
                                    }
                                }
                                onOpen: function(row) { figures.open(screen.tab, listBlock.index, row) }
                            }
                        }
                    }
                }
                Item { Layout.preferredHeight: 16 }
            }
        }
    }
}
