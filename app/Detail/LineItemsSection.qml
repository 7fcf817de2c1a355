import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Detail
import Kit

// The invoice lines stored for the document, six at first when there are
// more, and under them the sentence saying when they miss the document's net
// or total. Nothing at all for a document without lines.
Item {
    id: section

    required property var fields
    required property Item detail

    readonly property alias lines: presenter

    visible: presenter.hasLines
    implicitHeight: visible ? body.implicitHeight + 20 : 0

    LineItems {
        id: presenter
        model: AppModel
        documentID: section.detail.documentID
    }

    Rule {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        color: Theme.palette.rule
    }

    ColumnLayout {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 10
        spacing: 6

        SectionLabel {
            objectName: "lineItemsHeading"
            Layout.fillWidth: true
            label: presenter.heading
        }

        // Made afresh for every other set of cells: another document's lines never
        // replace cells inside a grid that is being laid out.
        RemadeLayout {
            id: table
            Layout.fillWidth: true
            model: presenter.cells

            sourceComponent: GridLayout {
                objectName: "lineItemsTable"
                columns: presenter.columnCount
                columnSpacing: 10
                rowSpacing: 0

                Repeater {
                    model: table.shown

                    delegate: Loader {
                        id: cell
                        required property var modelData
                        readonly property bool leading: modelData.kind === "description"
                                                        || (modelData.kind === "head" && index === 0)
                        required property int index
                        baselineOffset: item ? item.baselineOffset : 0
                        Layout.fillWidth: leading || modelData.kind === "rule"
                        Layout.minimumWidth: leading ? 40 : -1
                        Layout.columnSpan: modelData.kind === "rule" ? presenter.columnCount : 1
                        Layout.alignment: leading ? Qt.AlignLeft | Qt.AlignBaseline
                                                  : Qt.AlignRight | Qt.AlignBaseline
                        sourceComponent: modelData.kind === "head" ? headCell
                                       : modelData.kind === "rule" ? ruleCell
                                       : modelData.kind === "description" ? descriptionCell
                                       : numberCell

                        Component {
                            id: headCell
                            Kicker {
                                bottomPadding: 4
                                label: cell.modelData.text
                                size: 10
                                tracking: 0
                                color: Theme.palette.textSecondary
                                horizontalAlignment: cell.leading ? Text.AlignLeft : Text.AlignRight
                            }
                        }
                        Component {
                            id: descriptionCell
                            Text {
                                objectName: "lineDescription"
                                topPadding: 4
                                bottomPadding: 4
                                text: cell.modelData.text
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                horizontalAlignment: Text.AlignLeft
                                font: Theme.fonts.sans(12)
                                color: Theme.palette.text
                                ToolTip.visible: tipHover.hovered && truncated
                                ToolTip.delay: 800
                                ToolTip.text: cell.modelData.text
                                HoverHandler {
                                    id: tipHover
                                }
                            }
                        }
                        Component {
                            id: numberCell
                            Text {
                                topPadding: 4
                                bottomPadding: 4
                                text: cell.modelData.text
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignRight
                                // Amounts read left to right in every language.
                                LayoutMirroring.enabled: false
                                font: Theme.fonts.mono(11.5)
                                color: Theme.palette.text
                            }
                        }
                        Component {
                            id: ruleCell
                            Rule {
                                color: Theme.palette.rule
                            }
                        }
                    }
                }
            }
        }

        UnderlineLink {
            objectName: "lineItemsToggle"
            visible: presenter.collapses
            text: presenter.toggleTitle
            linkColor: Theme.palette.textSecondary
            onClicked: presenter.toggle()
        }

        RowLayout {
            objectName: "lineItemsMismatch"
            Layout.fillWidth: true
            visible: presenter.mismatch !== ""
            spacing: 6

            Icon {
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 2
                name: "info-circle"
                size: 12
                color: Theme.palette.textSecondary
            }
            Text {
                objectName: "lineItemsMismatchText"
                Layout.fillWidth: true
                text: presenter.mismatch
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                font: Theme.fonts.sans(11.5)
                color: Theme.palette.textSecondary
            }
        }
    }
}
