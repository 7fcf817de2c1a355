import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Income
import Kit

// Marks the invoice the model is paying paid on a day typed by hand, for a
// payment no payout statement shows, with what is left to pay and the amount
// paid: what is left pays the invoice, less is a payment in part. It opens on
// today and on what is left; "Mark paid" waits for a day the date reader
// understands and an amount not above what is left. Saving always closes
// the sheet and takes back the invoice's overdue notice; a refusal is the
// window's report.
FocusScope {
    id: sheet

    objectName: "markPaidSheet"

    signal dismissed()

    readonly property MarkPaidPresenter paying: MarkPaidPresenter {
        model: AppModel
    }
    readonly property bool saveable: paying.canSave(dateField.text, amountField.text)

    implicitWidth: 440
    implicitHeight: column.implicitHeight + 56

    Keys.onEscapePressed: sheet.dismissed()
    Keys.onReturnPressed: sheet.save()
    Keys.onEnterPressed: sheet.save()

    function save() {
        if (paying.save(dateField.text, amountField.text))
            sheet.dismissed()
    }

    // Today and what is left to pay, in the language and digits of the moment.
    readonly property OfferedText offeredDay: OfferedText {
        input: dateField
        offered: sheet.paying.startDate
    }
    readonly property OfferedText offeredAmount: OfferedText {
        input: amountField
        offered: sheet.paying.startAmount
    }

    Component.onCompleted: {
        offeredDay.start()
        offeredAmount.start()
        dateField.forceActiveFocus()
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
            objectName: "markPaidKicker"
            Layout.fillWidth: true
            label: (Language.code, sheet.paying.kicker)
            size: 11
            tracking: 0
            color: Theme.palette.textSecondary
        }
        Text {
            Layout.fillWidth: true
            text: (Language.code, Texts.l("When was it paid?"))
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.fonts.serifText(26)
            color: Theme.palette.text
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            Layout.fillWidth: true
            text: (Language.code, Texts.l("For a payment no payout statement shows: a bank transfer, cash, a cheque. If a payout arrives later, match it from Payouts instead."))
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeight: 1.25
            font: Theme.fonts.sans(12)
            color: Theme.palette.textSecondary
        }
        PaperField {
            id: dateField
            objectName: "markPaidDate"
            Layout.fillWidth: true
            tracksFocus: true
            compact: false
            font: Theme.fonts.sans(13)
            placeholderText: (Language.code, Texts.l("21 Oct 2026"))
            onAccepted: sheet.save()
        }
        Text {
            objectName: "markPaidLeft"
            visible: sheet.paying.asksAmount
            Layout.fillWidth: true
            text: (Language.code, sheet.paying.leftLine)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.fonts.sans(12)
            color: Theme.palette.textSecondary
        }
        // The amount and its currency read left to right in every language.
        RowLayout {
            visible: sheet.paying.asksAmount
            spacing: 8
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true

            PaperField {
                id: amountField
                objectName: "markPaidAmount"
                Layout.preferredWidth: 180
                tracksFocus: true
                compact: false
                font: Theme.fonts.mono(13)
                horizontalAlignment: TextInput.AlignLeft
                onAccepted: sheet.save()
            }
            Text {
                text: sheet.paying.currencyCode
                textFormat: Text.PlainText
                font: Theme.fonts.mono(13)
                color: Theme.palette.text
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            Item {
                Layout.fillWidth: true
            }
            PaperButton {
                objectName: "markPaidCancel"
                kind: "secondary"
                buttonHeight: 34
                text: (Language.code, Texts.l("Cancel"))
                onClicked: sheet.dismissed()
            }
            PaperButton {
                objectName: "markPaidSave"
                kind: "primary"
                buttonHeight: 34
                text: (Language.code, Texts.l("Mark paid"))
                enabled: sheet.saveable
                onClicked: sheet.save()
            }
        }
    }
}
