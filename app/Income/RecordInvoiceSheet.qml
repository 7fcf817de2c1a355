import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Income
import Kit

// Records an invoice the business made elsewhere: number, client, days,
// total, VAT and currency. It opens with the next number, today and the
// business's currency; "Record" checks the fields in a fixed order and shows
// the first problem under them, writing nothing until every check passes.
// A refusal of the books (a number already recorded, say) is the window's
// report and the sheet stays open with everything as typed.
FocusScope {
    id: sheet

    objectName: "recordInvoiceSheet"

    signal dismissed()

    readonly property RecordInvoicePresenter form: RecordInvoicePresenter {
        model: AppModel
    }
    property string problem
    property string currency
    readonly property bool recordable: form.canRecord(numberField.text, clientField.text,
                                                      totalField.text)

    implicitWidth: 520
    implicitHeight: column.implicitHeight + 56

    Keys.onEscapePressed: sheet.dismissed()
    Keys.onReturnPressed: sheet.record()
    Keys.onEnterPressed: sheet.record()

    function record() {
        if (!recordable)
            return
        const outcome = form.record(numberField.text, clientField.text, issuedField.text,
                                    dueField.text, totalField.text, vatField.text, currency)
        problem = outcome.problem
        if (outcome.recorded)
            sheet.dismissed()
    }

    // Today, in the language and digits of the moment.
    readonly property OfferedText offeredDay: OfferedText {
        input: sheet.issuedField
        offered: sheet.form.startIssued
    }

    Component.onCompleted: {
        numberField.text = form.startNumber
        offeredDay.start()
        currency = form.startCurrency
        numberField.forceActiveFocus()
    }

    PopupCard {
        anchors.fill: parent
    }

    ColumnLayout {
        id: column

        x: 28
        y: 28
        width: sheet.width - 56
        spacing: 16

        Kicker {
            Layout.fillWidth: true
            label: (Language.code, Texts.l("Issued invoice"))
            size: 11
            tracking: 0
            color: Theme.palette.textSecondary
        }
        Text {
            objectName: "recordTitle"
            Layout.fillWidth: true
            text: (Language.code, Texts.l("Record an invoice you sent"))
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.fonts.serifText(26)
            color: Theme.palette.text
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            Layout.fillWidth: true
            text: (Language.code, Texts.l("For an invoice you made elsewhere and don't have as a PDF. If you do have it, drop the PDF onto the window instead: Rizozazez Zudur reads it and keeps it with the record."))
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeight: 1.25
            font: Theme.fonts.sans(12)
            color: Theme.palette.textSecondary
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0

            RecordInvoiceFieldRow {
                id: numberRow
                onAccepted: sheet.record()
                label: (Language.code, Texts.l("Invoice no."))
                mono: true
                field.objectName: "recordNumber"
                field.placeholderText: "2026-041"
            }
            RecordInvoiceFieldRow {
                id: clientRow
                onAccepted: sheet.record()
                label: (Language.code, Texts.l("Client"))
                field.objectName: "recordClient"
                field.placeholderText: (Language.code, Texts.l("Acme Corp"))

                Hoverable {
                    objectName: "recordClients"
                    visible: sheet.form.clients.length > 0
                    inset: 4
                    cornerRadius: 3
                    width: 18
                    height: 18
                    ToolTip.visible: clientTap.hovered
                    ToolTip.text: (Language.code, Texts.l("Your clients"))

                    Icon {
                        anchors.centerIn: parent
                        name: "chevron-down"
                        size: 9
                        color: Theme.palette.textSecondary
                    }
                    HoverHandler {
                        id: clientTap
                    }
                    TapHandler {
                        onTapped: clientMenu.openUnder(parent)
                    }
                    ThemedMenu {
                        id: clientMenu
                        objectName: "recordClientMenu"

                        Repeater {
                            model: sheet.form.clients
                            delegate: ThemedMenuItem {
                                required property string modelData
                                text: modelData
                                onTriggered: clientField.text = modelData
                            }
                        }
                    }
                }
            }
            RecordInvoiceFieldRow {
                id: issuedRow
                onAccepted: sheet.record()
                label: (Language.code, Texts.l("Issued"))
                field.objectName: "recordIssued"
                field.placeholderText: (Language.code, Texts.l("1 Oct 2026"))
            }
            RecordInvoiceFieldRow {
                id: dueRow
                onAccepted: sheet.record()
                label: (Language.code, Texts.l("Due"))
                field.objectName: "recordDue"
                field.placeholderText: (Language.code, Texts.l("optional"))
            }
            RecordInvoiceFieldRow {
                id: totalRow
                onAccepted: sheet.record()
                label: (Language.code, Texts.l("Total"))
                mono: true
                field.objectName: "recordTotal"
                field.placeholderText: (Language.code, sheet.form.totalExample(sheet.currency))

                PaperPicker {
                    objectName: "recordCurrency"
                    title: (Language.code, Texts.l("Currency"))
                    mono: true
                    selection: sheet.currency
                    options: sheet.form.currencies.map(code => ({ value: code, label: code }))
                    onActivated: value => sheet.currency = value
                }
            }
            RecordInvoiceFieldRow {
                id: vatRow
                onAccepted: sheet.record()
                label: (Language.code, Texts.l("VAT"))
                mono: true
                field.objectName: "recordVat"
                field.placeholderText: (Language.code, Texts.l("optional, included in the total"))
            }
        }
        Text {
            objectName: "recordProblem"
            Layout.fillWidth: true
            visible: sheet.problem !== ""
            text: sheet.problem
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.fonts.sans(12)
            color: Theme.palette.check
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            Item {
                Layout.fillWidth: true
            }
            PaperButton {
                objectName: "recordCancel"
                kind: "secondary"
                buttonHeight: 34
                text: (Language.code, Texts.l("Cancel"))
                onClicked: sheet.dismissed()
            }
            PaperButton {
                objectName: "recordSave"
                kind: "primary"
                buttonHeight: 34
                text: (Language.code, Texts.l("Record"))
                enabled: sheet.recordable
                onClicked: sheet.record()
            }
        }
    }

    readonly property var numberField: numberRow.field
    readonly property var clientField: clientRow.field
    readonly property var issuedField: issuedRow.field
    readonly property var dueField: dueRow.field
    readonly property var totalField: totalRow.field
    readonly property var vatField: vatRow.field
}
