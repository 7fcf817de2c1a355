import QtQuick
import QtQuick.Controls
import Rizozazez
import Rizozazez.Detail
import Kit
import Tools

// The document links row: the source e-mail, e-mailing it, moving it to
// another business, the PDF tools, signing, undoing the approval and which way the invoice
// went. Each link shows only in the document states that allow it and calls
// one model operation with the document's id.
Flow {
    id: row

    required property var fields
    required property Item detail
    readonly property alias links: presenter

    visible: presenter.any
    // The links' own widths added up, and how many are shown: what the
    // links take on one line at any spacing, without reading the spacing
    // the bar sets from that very width.
    readonly property real contentSum: {
        let sum = 0
        const shownChildren = visibleChildren
        for (let i = 0; i < shownChildren.length; ++i)
            sum += shownChildren[i].implicitWidth
        return sum
    }
    readonly property int shownCount: visibleChildren.length
    // The width the links take on one line; given less, they wrap.
    readonly property real naturalWidth: widthAt(spacing)

    function widthAt(gap) {
        return contentSum + Math.max(0, shownCount - 1) * gap
    }

    DocumentLinks {
        id: presenter
        model: AppModel
        documentID: row.detail.documentID
    }

    UnderlineLink {
        id: showEmail
        objectName: "showEmail"
        visible: presenter.showsEmail
        text: Texts.l("Show email")
        ToolTip.visible: hovered && !popover.visible
        ToolTip.delay: 800
        ToolTip.text: Texts.l("The message this document came in")
        onClicked: row.detail.showingEmail = true

        EmailPopover {
            id: popover
            objectName: "emailPopover"
            documentID: row.detail.documentID
            visible: row.detail.showingEmail && presenter.showsEmail
            onClosed: row.detail.showingEmail = false
        }
    }

    UnderlineLink {
        objectName: "emailLink"
        visible: presenter.emailItem === "link"
        enabled: presenter.canEmail
        text: Texts.l("Email…")
        onClicked: presenter.email("")
        ToolTip.visible: hovered
        ToolTip.delay: 800
        ToolTip.text: Texts.l("Opens a message in your mail app with the document attached (Ctrl+Shift+E)")
    }

    LinkMenuLabel {
        objectName: "emailMenu"
        visible: presenter.emailItem === "menu"
        title: Texts.l("Email")
        chevron: true
        menu: emailMenu

        ThemedMenu {
            id: emailMenu
            objectName: "emailMenuItems"

            ThemedMenuItem {
                text: Texts.l("The original")
                enabled: presenter.canEmail
                onTriggered: presenter.email("")
            }
            Repeater {
                model: emailMenu.filled ? presenter.signedCopies : []
                delegate: ThemedMenuItem {
                    required property var modelData
                    text: modelData.title
                    enabled: presenter.canEmail
                    onTriggered: presenter.email(modelData.id)
                }
            }
        }
    }

    LinkMenuLabel {
        objectName: "moveMenu"
        visible: presenter.showsMove
        title: Texts.l("Move…")
        tip: presenter.moveTip
        menu: moveMenu

        ThemedMenu {
            id: moveMenu
            objectName: "moveMenuItems"

            Repeater {
                model: moveMenu.filled ? presenter.moveChoices : []
                delegate: ThemedMenuItem {
                    required property var modelData
                    text: modelData.name
                    onTriggered: presenter.moveTo(modelData.id)
                }
            }
        }
    }

    ToolsMenu {
        visible: presenter.showsSign
        documentID: row.detail.documentID
    }

    UnderlineLink {
        objectName: "signLink"
        visible: presenter.showsSign
        text: Texts.l("Sign…")
        ToolTip.visible: hovered
        ToolTip.delay: 800
        ToolTip.text: Texts.l("Sign a copy: your signature on the page, initials on the others. The original stays as received.")
        onClicked: presenter.sign()
    }

    UnderlineLink {
        objectName: "undoApproval"
        visible: presenter.showsUndoApproval
        text: Texts.l("Undo approval")
        linkColor: Theme.palette.textSecondary
        ToolTip.visible: hovered
        ToolTip.delay: 800
        ToolTip.text: presenter.undoApprovalTip
        onClicked: presenter.undoApproval()
    }

    UnderlineLink {
        objectName: "issuedInvoice"
        visible: presenter.issuedInvoice.length > 0
        text: presenter.issuedInvoice
        onClicked: presenter.openIssuedInvoice()
    }

    UnderlineLink {
        objectName: "markReceived"
        visible: presenter.showsReceived
        text: Texts.l("I received this")
        linkColor: Theme.palette.textSecondary
        ToolTip.visible: hovered
        ToolTip.delay: 800
        ToolTip.text: Texts.l("It's an invoice someone sent you: an expense, not income")
        onClicked: presenter.markReceived()
    }

    UnderlineLink {
        objectName: "markIssued"
        visible: presenter.showsSent
        text: Texts.l("I sent this")
        ToolTip.visible: hovered
        ToolTip.delay: 800
        ToolTip.text: Texts.l("It's an invoice you sent to a client: income, tracked until it's paid")
        onClicked: presenter.markIssued()
    }
}
