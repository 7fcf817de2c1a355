import QtQuick
import Rizozazez

// The Periods group's rows: on the ledger the tree of years, quarters and
// months (choosing a month selects it in the ledger); elsewhere a short list
// of the first four periods (choosing one opens the ledger on it).
Column {
    id: periods

    // A PeriodRows over the application model.
    property var rows
    property bool onLedger: false

    spacing: 1

    // A row taken out is still read once before its delegate goes.
    readonly property var noRow: ({ periodID: "", title: "", count: "", kind: "", label: "",
                                    indent: 0, bold: false, selected: false, locked: false })
    function rowAt(rows, index) {
        return rows && index < rows.length ? rows[index] : noRow
    }

    // Both over the number of rows, each row reading its own: a count that
    // changes updates its row in place, where a repeater over the list
    // itself would make every row again.
    Repeater {
        model: !periods.onLedger && periods.rows ? periods.rows.list.length : 0
        delegate: SidebarRow {
            required property int index
            readonly property var modelData: periods.rowAt(periods.rows ? periods.rows.list : null, index)
            width: periods.width
            title: modelData.title
            compact: true
            onClicked: periods.rows.chooseListed(modelData.periodID)
            SidebarCount {
                text: modelData.count
            }
        }
    }
    Repeater {
        model: periods.onLedger && periods.rows ? periods.rows.tree.length : 0
        delegate: Loader {
            required property int index
            readonly property var modelData: periods.rowAt(periods.rows ? periods.rows.tree : null, index)
            width: periods.width
            sourceComponent: modelData.kind === "month" ? monthRow : treeLabel

            Component {
                id: treeLabel
                Item {
                    implicitHeight: lineLabel.implicitHeight + 8
                    Text {
                        id: lineLabel
                        anchors.left: parent.left
                        anchors.leftMargin: modelData.indent
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.label
                        textFormat: Text.PlainText
                        font: Theme.fonts.sans(13, modelData.bold ? Font.DemiBold : Font.Normal)
                        color: Theme.palette.text
                    }
                    SidebarCount {
                        anchors.right: parent.right
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.count
                    }
                }
            }
            Component {
                id: monthRow
                Item {
                    implicitHeight: month.implicitHeight
                    SidebarRow {
                        id: month
                        anchors.left: parent.left
                        anchors.leftMargin: 24
                        anchors.right: parent.right
                        title: modelData.label
                        selected: modelData.selected
                        compact: true
                        onClicked: periods.rows.chooseInTree(modelData.periodID)
                        Row {
                            spacing: 4
                            baselineOffset: monthCount.y + monthCount.baselineOffset
                            Icon {
                                visible: modelData.locked
                                anchors.verticalCenter: parent.verticalCenter
                                name: "lock"
                                size: 9
                                color: month.selected ? month.foreground
                                                      : Theme.palette.textSecondary
                            }
                            SidebarCount {
                                id: monthCount
                                text: modelData.count
                            }
                        }
                    }
                }
            }
        }
    }
}
