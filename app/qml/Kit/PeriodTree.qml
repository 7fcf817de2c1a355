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

    Repeater {
        model: !periods.onLedger && periods.rows ? periods.rows.list : []
        delegate: SidebarRow {
            required property var modelData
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
        model: periods.onLedger && periods.rows ? periods.rows.tree : []
        delegate: Loader {
            required property var modelData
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
