import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Ledger
import Kit

// The months of the business by year and quarter, newest first, with their
// entry counts; a closed month carries a lock. Clicking a month shows it in
// the table; years and quarters only group.
Item {
    id: tree
    objectName: "ledgerPeriodTree"

    LedgerTree {
        id: rows
        model: AppModel
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 22
        anchors.bottomMargin: 18
        spacing: 4

        SectionLabel {
            objectName: "ledgerTreeHeading"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 10
            label: (Language.code, rows.heading)
            elide: Text.ElideRight
        }

        ListView {
            id: list
            objectName: "ledgerTreeRows"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: rows.rows
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            delegate: Loader {
                required property var modelData
                width: list.width
                sourceComponent: modelData.kind === "month" ? monthRow : groupRow

                Component {
                    id: groupRow
                    Item {
                        readonly property bool year: modelData.kind === "year"
                        objectName: "treeRow_" + modelData.kind + "_" + modelData.label
                        implicitHeight: Math.max(groupLabel.implicitHeight, groupCount.implicitHeight)
                                        + (year ? 14 : 12)
                        Text {
                            id: groupLabel
                            anchors.left: parent.left
                            anchors.leftMargin: parent.year ? 20 : 34
                            anchors.right: groupCount.left
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            text: modelData.label
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: Theme.fonts.sans(13, parent.year ? Font.Medium : Font.Normal)
                            color: Theme.palette.text
                        }
                        Text {
                            id: groupCount
                            anchors.right: parent.right
                            anchors.rightMargin: 20
                            anchors.verticalCenter: parent.verticalCenter
                            text: modelData.count
                            textFormat: Text.PlainText
                            font: Theme.fonts.mono(11)
                            color: Theme.palette.textSecondary
                        }
                    }
                }
                Component {
                    id: monthRow
                    PlainTextButton {
                        id: month
                        readonly property bool selected: modelData.selected
                        readonly property color ink: selected ? Theme.palette.onCurrent
                                                              : Theme.palette.textSecondary
                        objectName: "treeMonth_" + modelData.periodID
                        implicitHeight: Math.max(monthName.implicitHeight, monthCount.implicitHeight)
                                        + (selected ? 14 : 12)
                        Accessible.name: modelData.label + " " + modelData.count + modelData.supplements
                        onClicked: rows.choose(modelData.periodID)

                        Rectangle {
                            width: month.width
                            height: month.height
                            color: month.selected ? Theme.palette.current : "transparent"
                        }
                        Row {
                            anchors.left: parent.left
                            anchors.leftMargin: 48
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 6
                            Icon {
                                visible: modelData.locked
                                anchors.verticalCenter: parent.verticalCenter
                                name: "lock"
                                size: 10
                                color: month.ink
                            }
                            Text {
                                id: monthName
                                text: modelData.label
                                textFormat: Text.PlainText
                                font: Theme.fonts.sans(13)
                                color: month.selected ? Theme.palette.onCurrent : Theme.palette.text
                            }
                        }
                        Item {
                            anchors.right: parent.right
                            anchors.rightMargin: 20
                            anchors.verticalCenter: parent.verticalCenter
                            width: counts.width
                            height: counts.height
                            Row {
                                id: counts
                                // The count and its waiting supplements read
                                // left to right in every language.
                                LayoutMirroring.enabled: false
                                Text {
                                    id: monthCount
                                    text: modelData.count
                                    textFormat: Text.PlainText
                                    font: Theme.fonts.mono(11)
                                    color: month.ink
                                }
                                Text {
                                    objectName: "treeSupplements"
                                    visible: text !== ""
                                    text: modelData.supplements
                                    textFormat: Text.PlainText
                                    font: Theme.fonts.mono(11)
                                    color: month.selected ? Theme.palette.onCurrent
                                                          : Theme.palette.accent
                                }
                            }
                        }
                    }
                }
            }
        }

        Rule {}

        Text {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            text: (Language.code, Texts.l("Closed months are frozen. A late document for a closed month becomes a supplement (S001…) and goes out in its own bundle."))
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            // About three points between lines.
            lineHeight: 1.25
            font: Theme.fonts.sans(11)
            color: Theme.palette.textSecondary
        }
    }
}
