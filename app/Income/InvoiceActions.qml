import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Income
import Kit

// The invoice detail's actions for the invoice `itemID`: the buttons its
// status allows, "Open the document" and "Void…". They sit on one row while
// it fits, else the buttons go above the links. Changes go through the
// model at once, without asking; "Mark paid…" and "Void…" open their sheets.
Item {
    id: actions

    objectName: "invoiceActions"

    // The shown item's id (an issued invoice's or a payout's).
    property string itemID

    readonly property InvoiceActionsPresenter invoice: InvoiceActionsPresenter {
        model: AppModel
        invoiceID: actions.itemID
    }
    // The width the actions are given; the caller may tell it before its
    // layout hands it over.
    property real room: width
    readonly property bool narrow: buttons.implicitWidth + links.implicitWidth + 10 > room

    implicitWidth: buttons.implicitWidth + links.implicitWidth + 10
    // Worked out from the two rows rather than read from the grid, whose
    // height lags behind a change of its columns.
    implicitHeight: !invoice.found ? 0
                    : narrow ? buttons.implicitHeight + grid.rowSpacing + links.implicitHeight
                             : Math.max(buttons.implicitHeight, links.implicitHeight)
    visible: invoice.found

    GridLayout {
        id: grid

        width: actions.width
        columns: actions.narrow ? 1 : 2
        columnSpacing: 10
        rowSpacing: 10

        RowLayout {
            id: buttons
            spacing: 10

            PaperButton {
                objectName: "markSentButton"
                visible: actions.invoice.canMarkSent
                kind: "primary"
                buttonHeight: 34
                text: (Language.code, Texts.l("Mark sent"))
                onClicked: actions.invoice.markSent()
            }
            PaperButton {
                objectName: "markPaidButton"
                visible: actions.invoice.canMarkPaid
                kind: "primary"
                buttonHeight: 34
                text: (Language.code, Texts.l("Mark paid…"))
                onClicked: actions.invoice.markPaid()
            }
            PaperButton {
                objectName: "remindButton"
                visible: actions.invoice.canRemind
                kind: "secondary"
                buttonHeight: 34
                text: (Language.code, Texts.l("Remind by email"))
                onClicked: actions.invoice.remind()
            }
            PaperButton {
                objectName: "markUnpaidButton"
                visible: actions.invoice.canMarkUnpaid
                kind: "secondary"
                buttonHeight: 34
                text: (Language.code, Texts.l("Mark unpaid"))
                onClicked: actions.invoice.markUnpaid()
            }
        }
        RowLayout {
            id: links
            Layout.fillWidth: true
            spacing: 14

            UnderlineLink {
                objectName: "openDocumentLink"
                Layout.leftMargin: 4
                visible: actions.invoice.hasDocument
                text: (Language.code, Texts.l("Open the document"))
                onClicked: actions.invoice.openDocument()
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 8
            }
            UnderlineLink {
                objectName: "voidLink"
                visible: actions.invoice.canVoid
                linkColor: Theme.palette.danger
                text: (Language.code, Texts.l("Void…"))
                onClicked: actions.invoice.voidInvoice()
            }
        }
    }
}
