import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Rizozazez
import Rizozazez.Review
import Kit

// Approves the documents selected together in one step: how many, which of
// them carry a warning (with its sentence), whether to leave those in the
// queue, and which cannot be booked yet and what each lacks (a rate can be
// typed in place). The model approves and reports; the sheet closes at once.
FocusScope {
    id: sheet

    objectName: "bulkApproveSheet"

    signal dismissed()

    readonly property BulkApprove bulk: BulkApprove {
        model: AppModel
    }

    implicitWidth: 560
    implicitHeight: column.implicitHeight + 56

    function approve() {
        if (bulk.approveCount === 0)
            return
        bulk.approve()
        sheet.dismissed()
    }

    Keys.onEscapePressed: sheet.dismissed()
    Keys.onReturnPressed: sheet.approve()
    Keys.onEnterPressed: sheet.approve()

    PopupCard {
        anchors.fill: parent
    }

    ColumnLayout {
        id: column

        x: 28
        y: 28
        width: sheet.width - 56
        spacing: 14

        Kicker {
            label: (Language.code, sheet.bulk.kicker)
            size: 11
            tracking: 0
            color: Theme.palette.textSecondary
        }
        Text {
            objectName: "bulkTitle"
            Layout.fillWidth: true
            text: sheet.bulk.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.fonts.serifText(26)
            color: Theme.palette.text
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "bulkSentence"
            visible: text !== ""
            Layout.fillWidth: true
            text: sheet.bulk.sentence
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.fonts.sans(12.5)
            color: Theme.palette.textSecondary
        }
        ListView {
            id: warnedList
            objectName: "bulkWarned"
            visible: count > 0
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, 180)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: sheet.bulk.warned
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            delegate: Item {
                id: warnedRow
                required property var modelData
                width: warnedList.width
                implicitHeight: rowLine.implicitHeight + 12

                RowLayout {
                    id: rowLine
                    x: 0
                    y: 6
                    width: parent.width
                    spacing: 10

                    Text {
                        Layout.preferredWidth: 150
                        Layout.alignment: Qt.AlignTop
                        text: warnedRow.modelData.vendor
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: Theme.fonts.sans(13)
                        color: Theme.palette.text
                    }
                    Text {
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 1
                        text: warnedRow.modelData.warning
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        font: Theme.fonts.sans(12)
                        color: Theme.palette.check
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
        Hoverable {
            objectName: "bulkLeaveOut"
            visible: warnedList.count > 0
            Layout.fillWidth: true
            inset: 4
            cornerRadius: 3
            implicitHeight: leaveOut.implicitHeight

            T.CheckBox {
                id: leaveOut
                objectName: "bulkLeaveOutBox"
                width: parent.width
                spacing: 8
                checked: sheet.bulk.leaveOutWarnings
                onToggled: sheet.bulk.leaveOutWarnings = checked
                text: sheet.bulk.leaveOutLabel
                implicitHeight: Math.max(leaveOutLabel.implicitHeight, box.height)
                indicator: Rectangle {
                    id: box
                    x: leaveOut.mirrored ? leaveOut.width - width : 0
                    y: (leaveOut.height - height) / 2
                    width: 14
                    height: 14
                    radius: 3
                    color: leaveOut.checked ? Theme.palette.controlTint : "transparent"
                    border.width: 1
                    border.color: leaveOut.checked ? Theme.palette.controlTint : Theme.palette.textSecondary
                    Icon {
                        anchors.centerIn: parent
                        visible: leaveOut.checked
                        name: "checkmark"
                        size: 10
                        color: Theme.palette.onCurrent
                    }
                }
                contentItem: Text {
                    id: leaveOutLabel
                    leftPadding: leaveOut.mirrored ? 0 : box.width + leaveOut.spacing
                    rightPadding: leaveOut.mirrored ? box.width + leaveOut.spacing : 0
                    text: leaveOut.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.fonts.sans(13)
                    color: Theme.palette.text
                }
            }
        }
        Text {
            objectName: "bulkLeftOutSentence"
            visible: leftOutList.count > 0
            Layout.fillWidth: true
            text: sheet.bulk.leftOutSentence
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.fonts.sans(12.5)
            color: Theme.palette.textSecondary
        }
        // What each document the ledger would refuse still lacks; a missing
        // rate is typed here, an undecided VAT takes the business's usual
        // treatment. Rows are laid out by positioners: their parts follow
        // the row's question and never come and go under a layout.
        ListView {
            id: leftOutList
            objectName: "bulkLeftOut"
            visible: count > 0
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, 220)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: sheet.bulk.leftOut
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            delegate: Item {
                id: leftOutRow
                required property var modelData
                // The sentence of this row's last failed rate.
                property string problem
                width: leftOutList.width
                implicitHeight: leftOutColumn.implicitHeight + 12

                Column {
                    id: leftOutColumn
                    x: 0
                    y: 6
                    width: parent.width
                    spacing: 6

                    Row {
                        width: parent.width
                        spacing: 10
                        Text {
                            width: 150
                            text: leftOutRow.modelData.vendor
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font: Theme.fonts.sans(13)
                            color: Theme.palette.text
                        }
                        Text {
                            objectName: "bulkLacks"
                            width: parent.width - 160
                            text: leftOutRow.modelData.lacks
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font: Theme.fonts.sans(12)
                            color: Theme.palette.check
                        }
                    }
                    RowLayout {
                        objectName: "bulkRateFix"
                        visible: leftOutRow.modelData.fix === "rate"
                        // Under the sentence, on its side of the row.
                        x: Language.rightToLeft ? parent.width - 160 - width : 160
                        spacing: 8
                        // A rate reads left to right in every language.
                        LayoutMirroring.enabled: false
                        LayoutMirroring.childrenInherit: true
                        Text {
                            text: leftOutRow.modelData.rateLead || ""
                            textFormat: Text.PlainText
                            font: Theme.fonts.mono(12)
                            color: Theme.palette.text
                        }
                        PaperField {
                            id: rateField
                            objectName: "bulkRateField"
                            Layout.preferredWidth: 110
                            compact: true
                            font: Theme.fonts.mono(12)
                            text: leftOutRow.modelData.rateValue || ""
                            horizontalAlignment: TextInput.AlignLeft
                            onAccepted: if (rateSave.enabled) rateSave.clicked()
                        }
                        Text {
                            text: leftOutRow.modelData.rateBase || ""
                            textFormat: Text.PlainText
                            font: Theme.fonts.mono(12)
                            color: Theme.palette.text
                        }
                        PaperButton {
                            id: rateSave
                            objectName: "bulkRateSave"
                            kind: "secondary"
                            buttonHeight: 26
                            enabled: rateField.text.replace(/^[ \t]+|[ \t]+$/g, "") !== ""
                            text: sheet.bulk.saveRateLabel
                            onClicked: leftOutRow.problem = sheet.bulk.saveRate(leftOutRow.modelData.id, rateField.text)
                        }
                    }
                    PaperButton {
                        objectName: "bulkVatFix"
                        visible: leftOutRow.modelData.fix === "vat"
                        // Under the sentence, on its side of the row.
                        x: Language.rightToLeft ? parent.width - 160 - width : 160
                        kind: "secondary"
                        buttonHeight: 26
                        text: leftOutRow.modelData.vatLabel || ""
                        onClicked: sheet.bulk.useDefaultVatTreatment(leftOutRow.modelData.id)
                    }
                    Text {
                        objectName: "bulkRateProblem"
                        visible: leftOutRow.problem !== ""
                        // Under the sentence, on its side of the row.
                        x: Language.rightToLeft ? parent.width - 160 - width : 160
                        width: parent.width - 160
                        text: leftOutRow.problem
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.fonts.sans(12)
                        color: Theme.palette.check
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
        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            Item {
                Layout.fillWidth: true
            }
            PaperButton {
                objectName: "bulkCancel"
                kind: "secondary"
                buttonHeight: 34
                text: (Language.code, Texts.l("Cancel"))
                onClicked: sheet.dismissed()
            }
            PaperButton {
                objectName: "bulkApprove"
                kind: "primary"
                buttonHeight: 34
                enabled: sheet.bulk.approveCount > 0
                text: sheet.bulk.approveLabel
                onClicked: sheet.approve()
            }
        }
    }
}
