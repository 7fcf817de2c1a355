import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Rules
import Kit

// Automatic approval, its first weeks and the vendors it covers. Every
// control writes through at once and shows what is stored.
Item {
    id: pane

    objectName: "reviewSettingsPane"

    readonly property ReviewSettingsModel review: ReviewSettingsModel {
        model: AppModel
    }

    // The learned layouts are counted once each time the pane is shown.
    Component.onCompleted: Qt.callLater(() => pane.review.readLearnedLayouts())

    Flickable {
        id: scroller

        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 56
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        ColumnLayout {
            id: column

            x: 28
            y: 28
            width: scroller.width - 56
            spacing: 0

            Text {
                objectName: "reviewSettingsTitle"
                Layout.fillWidth: true
                text: (Language.code, Texts.l("Review"))
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                font: Theme.fonts.serifText(28)
                color: Theme.palette.text
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.bottomMargin: 18
                text: (Language.code, Texts.l("Nothing enters the ledger until it's approved. Approving automatically is for vendors you trust: their documents go straight in when every check passes, and show among the approved documents under Needs Review."))
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                lineHeightMode: Text.FixedHeight
                lineHeight: font.pixelSize > 0 ? font.pixelSize + 6 : 18
                font: Theme.fonts.sans(12.5)
                color: Theme.palette.textSecondary
            }
            ReviewSettingsRow {
                title: (Language.code, Texts.l("Approve automatically"))
                note: (Language.code, Texts.l("Only a document from a vendor below (or one a rule allows), seen at least 3 times, with nothing to check, read confidently, in an open month, with a rate when it needs one."))

                RulesCheckBox {
                    objectName: "reviewAutoApprove"
                    text: (Language.code, Texts.l("Approve documents that pass every check"))
                    checked: pane.review.autoApprove
                    onToggled: on => pane.review.autoApprove = on
                }
            }
            ReviewSettingsRow {
                title: (Language.code, Texts.l("Confidence"))
                note: (Language.code, Texts.l("How sure the reading of the total and the date must be."))

                PaperPicker {
                    objectName: "reviewThreshold"
                    title: (Language.code, Texts.l("Confidence"))
                    options: pane.review.thresholdOptions
                    selection: pane.review.threshold
                    onActivated: value => pane.review.threshold = value
                }
            }
            ReviewSettingsRow {
                title: (Language.code, Texts.l("Training wheels"))
                note: (Language.code, pane.review.trainingNote)

                RulesCheckBox {
                    objectName: "reviewTrainingWheels"
                    text: (Language.code, Texts.l("Show me first for a month"))
                    checked: pane.review.trainingWheels
                    onToggled: on => pane.review.trainingWheels = on
                }
            }
            ReviewSettingsRow {
                objectName: "reviewLearnedRow"
                title: (Language.code, Texts.l("Learned layouts"))
                note: (Language.code, Texts.l("Where a vendor prints its total, date and number, learned from its approved documents. Its next ones are read from there. This stays on this computer."))

                Text {
                    objectName: "reviewLearned"
                    width: parent.width
                    text: (Language.code, pane.review.learnedSentence)
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    font: Theme.fonts.sans(13)
                    color: Theme.palette.text
                }
            }
            SectionLabel {
                Layout.topMargin: 26
                Layout.bottomMargin: 6
                label: (Language.code, Texts.l("Vendors approved automatically"))
            }
            RowsColumn {
                spacing: 0
                visible: vendorRows.count > 0

                Repeater {
                    id: vendorRows
                    model: (Language.code, pane.review.vendors)

                    Item {
                        id: vendorRow

                        required property var modelData

                        objectName: "reviewVendor"
                        width: parent ? parent.width : 0
                        height: Math.ceil(implicitHeight)
                        implicitHeight: vendorLine.implicitHeight + 12

                        RowLayout {
                            id: vendorLine

                            y: 6
                            width: vendorRow.width

                            RulesCheckBox {
                                objectName: "reviewVendorSwitch"
                                Layout.fillWidth: true
                                text: vendorRow.modelData.name
                                checked: vendorRow.modelData.autoApprove
                                onToggled: on => pane.review.setVendorAutoApprove(vendorRow.modelData.id, on)
                            }
                            Text {
                                text: vendorRow.modelData.seen
                                textFormat: Text.PlainText
                                font: Theme.fonts.mono(10.5)
                                color: vendorRow.modelData.needsMore ? Theme.palette.check
                                                                     : Theme.palette.textSecondary
                            }
                        }
                        Rule {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            color: Theme.palette.rule
                        }
                    }
                }
            }
        }
    }
}
