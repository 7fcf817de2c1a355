import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Income
import Kit

// Voids the invoice the model is voiding, with a reason of at least three
// characters that goes to the books' history. The sheet closes before the
// books answer: a refusal (a payout pays it, it is paid, its period is
// closed) is the window's report.
FocusScope {
    id: sheet

    objectName: "voidInvoiceSheet"

    signal dismissed()

    readonly property VoidInvoicePresenter voiding: VoidInvoicePresenter {
        model: AppModel
    }
    readonly property bool voidable: voiding.canVoid(reasonField.text)

    implicitWidth: 460
    implicitHeight: column.implicitHeight + 56

    Keys.onEscapePressed: sheet.dismissed()
    Keys.onReturnPressed: sheet.save()
    Keys.onEnterPressed: sheet.save()

    function save() {
        if (voiding.save(reasonField.text))
            sheet.dismissed()
    }

    Component.onCompleted: reasonField.forceActiveFocus()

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
            objectName: "voidKicker"
            Layout.fillWidth: true
            label: (Language.code, sheet.voiding.kicker)
            size: 11
            tracking: 0
            color: Theme.palette.textSecondary
        }
        Text {
            objectName: "voidTitle"
            Layout.fillWidth: true
            text: (Language.code, sheet.voiding.title)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.fonts.serifText(26)
            color: Theme.palette.text
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            Layout.fillWidth: true
            text: (Language.code, Texts.l("It stays in the library and in the history. If it has a ledger number, the number stays as a void row so the numbering is complete. The reason goes to your accountant with it."))
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeight: 1.25
            font: Theme.fonts.sans(12)
            color: Theme.palette.textSecondary
        }
        PaperField {
            id: reasonField
            objectName: "voidReason"
            Layout.fillWidth: true
            tracksFocus: true
            compact: false
            font: Theme.fonts.sans(13)
            placeholderText: (Language.code, Texts.l("e.g. Sent to the wrong client"))
            onAccepted: sheet.save()
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            Item {
                Layout.fillWidth: true
            }
            PaperButton {
                objectName: "voidCancel"
                kind: "secondary"
                buttonHeight: 34
                text: (Language.code, Texts.l("Cancel"))
                onClicked: sheet.dismissed()
            }
            PaperButton {
                objectName: "voidSave"
                kind: "accent"
                buttonHeight: 34
                text: (Language.code, Texts.l("Void invoice"))
                enabled: sheet.voidable
                onClicked: sheet.save()
            }
        }
    }
}
