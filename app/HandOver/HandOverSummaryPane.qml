import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Rizozazez
import Kit

// The left pane of the hand-over screen: the period and its span, the
// documents still in review, and the totals of what is handed over.
Flickable {
    id: pane

    required property QtObject handOver
    readonly property bool glass: Theme.skin === "glass"

    clip: true
    contentWidth: width
    contentHeight: column.implicitHeight + column.anchors.topMargin + 22
    boundsBehavior: Flickable.StopAtBounds
    // Taller than the window: the pane shows that it scrolls.
    Controls.ScrollBar.vertical: Controls.ScrollBar {
        policy: pane.contentHeight > pane.height ? Controls.ScrollBar.AlwaysOn
                                                 : Controls.ScrollBar.AlwaysOff
    }

    ColumnLayout {
        id: column
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: pane.glass ? 22 : 28
        anchors.leftMargin: pane.glass ? 22 : 32
        anchors.rightMargin: pane.glass ? 22 : 32
        spacing: 22

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 10

            Kicker {
                visible: !pane.glass
                label: (Language.code, Texts.l("Hand to accountant"))
                size: 11
                tracking: 0
                color: Theme.palette.textSecondary
            }
            Text {
                objectName: "handOverTitle"
                Layout.fillWidth: true
                text: pane.handOver.title
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignLeft
                font: Theme.fonts.serifText(pane.glass ? 30 : 40)
                color: Theme.palette.text
            }
            RowLayout {
                objectName: "handOverSpanButtons"
                visible: !pane.glass
                spacing: 14

                // Buttons in a row, not a layout: they come and go with the spans.
                Row {
                    spacing: 14
                    visible: spanButtons.count > 0

                    Repeater {
                        id: spanButtons
                        model: pane.handOver.spans

                        T.AbstractButton {
                            id: spanButton
                            required property var modelData
                            objectName: "span_" + modelData.kind
                            hoverEnabled: true
                            implicitWidth: spanTitle.implicitWidth
                            implicitHeight: spanTitle.implicitHeight + 4
                            width: Math.ceil(implicitWidth)
                            height: Math.ceil(implicitHeight)
                            text: modelData.title
                            Accessible.role: Accessible.Button
                            Accessible.name: text
                            Accessible.selected: modelData.current
                            onClicked: pane.handOver.chooseSpan(modelData.kind)

                            contentItem: Item {}
                            Text {
                                id: spanTitle
                                anchors.top: parent.top
                                text: spanButton.text
                                textFormat: Text.PlainText
                                font: Theme.fonts.sans(12.5)
                                color: spanButton.modelData.current ? Theme.palette.text
                                                                    : Theme.palette.textSecondary
                            }
                            Rule {
                                visible: spanButton.modelData.current
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.bottom: parent.bottom
                            }
                            HoverHandler {
                                cursorShape: Qt.PointingHandCursor
                            }
                        }
                    }
                }
            }
            RowLayout {
                objectName: "handOverCustomRange"
                visible: pane.handOver.span === "custom"
                spacing: 8

                readonly property var monthOptions: {
                    const list = []
                    const months = pane.handOver.months
                    for (let i = 0; i < months.length; ++i)
                        list.push({ value: i, label: months[i] })
                    return list
                }

                Text {
                    text: (Language.code, Texts.l("From"))
                    textFormat: Text.PlainText
                    font: Theme.fonts.sans(12.5)
                    color: Theme.palette.textSecondary
                }
                PaperPicker {
                    objectName: "customFrom"
                    title: (Language.code, Texts.l("From"))
                    options: parent.monthOptions
                    selection: pane.handOver.fromIndex
                    // Choosing writes the picker's own selection: it is bound
                    // again so that it follows the range when the other end
                    // or the period moves it.
                    onActivated: value => {
                        pane.handOver.pickFrom(value)
                        selection = Qt.binding(() => pane.handOver.fromIndex)
                    }
                }
                Text {
                    text: (Language.code, Texts.l("to"))
                    textFormat: Text.PlainText
                    font: Theme.fonts.sans(12.5)
                    color: Theme.palette.textSecondary
                }
                PaperPicker {
                    objectName: "customTo"
                    title: (Language.code, Texts.l("To"))
                    options: parent.monthOptions
                    selection: pane.handOver.toIndex
                    onActivated: value => {
                        pane.handOver.pickTo(value)
                        selection = Qt.binding(() => pane.handOver.toIndex)
                    }
                }
            }
        }

        WarningNote {
            objectName: "handOverPending"
            Layout.fillWidth: true
            visible: pane.handOver.pendingNote.length > 0
            text: pane.handOver.pendingNote

            RowLayout {
                spacing: 4

                UnderlineLink {
                    objectName: "reviewThem"
                    text: (Language.code, Texts.l("Review them"))
                    onClicked: pane.handOver.reviewThem()
                }
                Text {
                    text: (Language.code, Texts.l("or send without."))
                    textFormat: Text.PlainText
                    font: Theme.fonts.sans(12.5)
                    color: Theme.palette.text
                }
            }
        }

        HandOverTotals {
            objectName: "handOverTotals"
            Layout.fillWidth: true
            visible: pane.handOver.hasSummary
            handOver: pane.handOver
        }
    }
}
