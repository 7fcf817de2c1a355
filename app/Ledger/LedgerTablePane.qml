import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Ledger
import Kit

// The selected period's table: in paper a header with the period's name,
// its counts and the order links; the column heads; the entries, built only
// as they scroll into view; the totals strip. Read-only but for the order.
Item {
    id: pane
    objectName: "ledgerTablePane"

    required property LedgerTable table
    readonly property bool glass: Theme.skin === "glass"

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The header: the period, its counts and the choice of order.
        RowLayout {
            objectName: "ledgerHeader"
            visible: !pane.glass
            Layout.fillWidth: true
            Layout.leftMargin: 26
            Layout.rightMargin: 26
            Layout.topMargin: 20
            Layout.bottomMargin: 12
            spacing: 14

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Text {
                    objectName: "ledgerTitle"
                    Layout.fillWidth: true
                    text: pane.table.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Theme.fonts.serifText(30)
                    color: Theme.palette.text
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    objectName: "ledgerCounts"
                    Layout.fillWidth: true
                    text: pane.table.countsLine
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Theme.fonts.mono(11)
                    color: Theme.palette.textSecondary
                }
            }
            // Links in a row, not a layout: they come anew with the language.
            Row {
                spacing: 14
                visible: sortLinks.count > 0

                Repeater {
                    id: sortLinks
                    model: (Language.code, [
                        { key: "number", title: Texts.l("By number") },
                        { key: "date", title: Texts.l("By date") },
                        { key: "category", title: Texts.l("By category") }
                    ])
                    UnderlineLink {
                        required property var modelData
                        objectName: "sort_" + modelData.key
                        width: Math.ceil(implicitWidth)
                        height: Math.ceil(implicitHeight)
                        text: modelData.title
                        active: pane.table.sort === modelData.key
                        onClicked: pane.table.setSort(modelData.key)
                    }
                }
            }
        }
        Rule {
            visible: !pane.glass
        }

        // The column heads, over the same widths as the cells; made afresh
        // for other heads (another language, another order), so that they
        // never replace cells inside a row that is being laid out.
        RemadeLayout {
            id: heads
            Layout.fillWidth: true
            Layout.leftMargin: 26
            Layout.rightMargin: 26
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            model: pane.table.heads

            sourceComponent: RowLayout {
                objectName: "ledgerHeads"
                spacing: 10

                Repeater {
                    model: heads.shown
                    Kicker {
                        required property string modelData
                        required property int index
                        readonly property var widths: [82, 52, -1, 118, 96, 92, 70, 96]
                        readonly property bool trailing: [3, 4, 5, 7].indexOf(index) >= 0
                        Layout.preferredWidth: widths[index] > 0 ? widths[index] : -1
                        Layout.fillWidth: widths[index] < 0
                        label: modelData
                        size: 10
                        tracking: 1
                        color: Theme.palette.textSecondary
                        elide: Text.ElideRight
                        horizontalAlignment: trailing ? Text.AlignRight : Text.AlignLeft
                    }
                }
            }
        }
        Rule {
            color: Theme.palette.rule
        }

        ListView {
            id: rows
            objectName: "ledgerRows"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: pane.table.rows
            // A month may hold many thousands of entries: rows that scroll
            // out are handed to the rows scrolling in rather than made anew,
            // and all of them are one line high, so the list knows where
            // any row is without laying out the ones before it.
            reuseItems: true
            // Nothing made ahead beyond what shows: a month's first rows are
            // drawn sooner, and a reused row scrolling in costs little.
            cacheBuffer: 0
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

            // A row clicked is the current one, the arrows move it, and
            // Return opens its document, as a double click does.
            currentIndex: -1
            keyNavigationEnabled: true
            highlightMoveDuration: 0
            highlightFollowsCurrentItem: true
            highlight: SelectedRowPlate {
                plateRadius: 0
                width: rows.width
            }
            function openCurrent() {
                if (currentItem)
                    pane.table.open(currentItem.documentID)
            }
            Keys.onReturnPressed: openCurrent()
            Keys.onEnterPressed: openCurrent()

            readonly property font monoFace: Theme.fonts.mono(11)
            readonly property font sansFace: Theme.fonts.sans(12)
            FontMetrics {
                id: monoMetrics
                font: rows.monoFace
            }
            FontMetrics {
                id: sansMetrics
                font: rows.sansFace
            }
            readonly property real rowHeight: Math.ceil(Math.max(monoMetrics.height,
                                                                 sansMetrics.height)) + 10

            Connections {
                target: pane.table.rows
                function onReplaced() {
                    rows.currentIndex = -1
                    rows.positionViewAtBeginning()
                }
            }

            delegate: LedgerRow {
                width: rows.width
                height: rows.rowHeight
                monoFace: rows.monoFace
                sansFace: rows.sansFace
                onChosen: {
                    rows.currentIndex = index
                    rows.forceActiveFocus(Qt.MouseFocusReason)
                }
                onOpened: pane.table.open(documentID)
            }
        }

        TotalsStrip {
            objectName: "totalsStrip"
            visible: pane.table.showsTotals
            Layout.fillWidth: true
            figures: pane.table.figures
            note: pane.table.note
        }
    }
}
