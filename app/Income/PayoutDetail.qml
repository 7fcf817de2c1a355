import QtQml.Models
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Rizozazez
import Rizozazez.Income
import Kit

// One payout beside its statement: who paid out for which days, gross, fees
// and net with the statement's ledger entry, a warning when they do not add
// up, the invoices it pays, the suggested matches and the "Match…" menu.
// Every amount and sentence comes from the presenter; the choice to book a
// conversion difference as a fee starts on for each payout shown.
Item {
    id: pane

    objectName: "payoutDetail"

    // The shown item's id (an issued invoice's or a payout's).
    property string itemID
    // Handed to every match of this payout; on again for another payout.
    property bool bookConversion: true

    readonly property PayoutDetailPresenter payout: PayoutDetailPresenter {
        model: AppModel
        payoutID: pane.itemID
    }
    readonly property bool glass: Theme.skin === "glass"

    onItemIDChanged: bookConversion = true

    implicitHeight: 0

    RowLayout {
        anchors.fill: parent
        spacing: 0
        visible: pane.payout.found

        // The statement's first page, or why there is none.
        IncomePage {
            objectName: "payoutStatementPage"
            paneWidth: pane.width
            documentID: pane.payout.previewDocumentID
            caption: pane.payout.caption
            pageLine: pane.payout.pageLine
            missing: (Language.code, Texts.l("The statement isn't in the library."))
        }

        // The detail column. Wrapped texts inside take the width they are
        // given, not their one-line width.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            Layout.leftMargin: 24
            Layout.rightMargin: 28
            Layout.topMargin: 24
            Layout.bottomMargin: 18
            spacing: 14

            ColumnLayout {
                Layout.fillWidth: true
                Layout.bottomMargin: 12
                spacing: 8

                Kicker {
                    objectName: "payoutKicker"
                    Layout.fillWidth: true
                    label: pane.payout.kicker
                    size: 11
                    tracking: 0
                    elide: Text.ElideRight
                    color: Theme.palette.textSecondary
                }
                Text {
                    objectName: "payoutTitle"
                    Layout.fillWidth: true
                    text: pane.payout.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font: Theme.fonts.serifText(30)
                    color: Theme.palette.text
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }

            Flickable {
                id: scroller
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentWidth: width
                contentHeight: body.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                // What does not fit shows that it scrolls.
                ScrollBar.vertical: ScrollBar {
                    policy: scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn
                                                                     : ScrollBar.AlwaysOff
                }

                ColumnLayout {
                    id: body
                    width: scroller.width
                    spacing: 14

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0

                        ValueRow {
                            objectName: "payoutReference"
                            Layout.fillWidth: true
                            visible: pane.payout.reference !== ""
                            label: (Language.code, Texts.l("Reference"))
                            value: pane.payout.reference
                            mono: true
                        }
                        ValueRow {
                            objectName: "payoutGross"
                            Layout.fillWidth: true
                            label: (Language.code, Texts.l("Gross"))
                            value: pane.payout.gross
                            mono: true
                        }
                        ValueRow {
                            objectName: "payoutFees"
                            Layout.fillWidth: true
                            label: (Language.code, Texts.l("Fees"))
                            value: pane.payout.fees
                            mono: true
                        }
                        ValueRow {
                            objectName: "payoutNet"
                            Layout.fillWidth: true
                            label: (Language.code, Texts.l("Net paid out"))
                            value: pane.payout.net
                            mono: true
                            medium: true
                        }
                        ValueRow {
                            id: ledgerRow
                            Layout.fillWidth: true
                            label: (Language.code, Texts.l("Fees in ledger"))
                            showsCustom: true

                            RowLayout {
                                width: ledgerRow.width - ledgerRow.labelWidth - 14
                                spacing: 10

                                Text {
                                    objectName: "payoutLedgerEntry"
                                    Layout.fillWidth: true
                                    Layout.maximumWidth: Math.ceil(implicitWidth)
                                    text: pane.payout.ledgerEntry
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font: pane.payout.hasLedgerEntry ? Theme.fonts.mono(12)
                                                                     : Theme.fonts.sans(13)
                                    color: Theme.palette.text
                                }
                                UnderlineLink {
                                    objectName: "payoutOpenLedger"
                                    visible: pane.payout.hasLedgerEntry
                                    text: (Language.code, Texts.l("Open"))
                                    onClicked: pane.payout.openLedgerEntry()
                                }
                                Item { Layout.fillWidth: true }
                            }
                        }
                    }

                    WarningNote {
                        objectName: "payoutSumNote"
                        Layout.fillWidth: true
                        visible: pane.payout.sumNote !== ""
                        text: pane.payout.sumNote

                        UnderlineLink {
                            visible: pane.payout.hasDocument
                            text: (Language.code, Texts.l("Open the document"))
                            onClicked: pane.payout.openDocument()
                        }
                    }

                    // The invoices this payout pays.
                    ColumnLayout {
                        objectName: "payoutPays"
                        Layout.fillWidth: true
                        visible: pane.payout.matched.length > 0
                        spacing: 8

                        Rule {
                            Layout.fillWidth: true
                            color: Theme.palette.rule
                        }
                        SectionLabel {
                            Layout.topMargin: 4
                            label: (Language.code, Texts.l("Pays"))
                        }
                        // Each invoice keeps the room above and below it that it had
                        // as a row of the layout.
                        RowsColumn {
                            topPadding: 4
                            bottomPadding: 4
                            spacing: 16
                            visible: matchedInvoices.count > 0

                            Repeater {
                                id: matchedInvoices
                                model: pane.payout.matched
                                delegate: ColumnLayout {
                                    required property var modelData
                                    width: parent ? parent.width : 0
                                    spacing: 2

                                    RowLayout {
                                        Layout.fillWidth: true
                                        spacing: 8

                                        UnderlineLink {
                                            Layout.fillWidth: true
                                            Layout.maximumWidth: implicitWidth
                                            text: modelData.link
                                            onClicked: pane.payout.openInvoice(modelData.invoiceID)
                                        }
                                        Item { Layout.fillWidth: true; Layout.minimumWidth: 8 }
                                        Text {
                                            text: modelData.amount
                                            textFormat: Text.PlainText
                                            LayoutMirroring.enabled: false
                                            font: Theme.fonts.mono(11)
                                            color: Theme.palette.text
                                        }
                                        UnderlineLink {
                                            objectName: "unmatchLink"
                                            linkColor: Theme.palette.danger
                                            text: (Language.code, Texts.l("Unmatch"))
                                            onClicked: pane.payout.unmatch(modelData.invoiceID)
                                        }
                                    }
                                    Text {
                                        Layout.fillWidth: true
                                        visible: modelData.conversion !== ""
                                        text: modelData.conversion
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        font: Theme.fonts.sans(11.5)
                                        color: Theme.palette.textSecondary
                                    }
                                }
                            }
                        }
                        Text {
                            objectName: "payoutRemainder"
                            Layout.fillWidth: true
                            visible: text !== ""
                            text: pane.payout.remainder
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Theme.fonts.sans(12)
                            color: Theme.palette.textSecondary
                        }
                    }

                    // The ledger's suggestions, best first.
                    ColumnLayout {
                        objectName: "payoutSuggestions"
                        Layout.fillWidth: true
                        visible: pane.payout.proposals.length > 0
                        spacing: 10

                        Rule {
                            Layout.fillWidth: true
                            color: Theme.palette.rule
                        }
                        SectionLabel {
                            Layout.topMargin: 2
                            label: (Language.code, Texts.l("Suggested matches"))
                        }
                        RowsColumn {
                            spacing: 10
                            visible: proposalCards.count > 0

                            Repeater {
                                id: proposalCards
                                model: pane.payout.proposals
                                delegate: Rectangle {
                                    required property var modelData
                                    width: parent ? parent.width : 0
                                    height: Math.ceil(implicitHeight)
                                    implicitHeight: card.implicitHeight + 22
                                    radius: pane.glass ? 12 : 3
                                    color: Theme.palette.checkBanner

                                    ColumnLayout {
                                        id: card
                                        x: 14
                                        y: 11
                                        width: parent.width - 28
                                        spacing: 6

                                        Text {
                                            Layout.fillWidth: true
                                            text: modelData.question
                                            textFormat: Text.PlainText
                                            wrapMode: Text.Wrap
                                            font: Theme.fonts.sans(13)
                                            color: Theme.palette.text
                                        }
                                        Text {
                                            Layout.fillWidth: true
                                            text: modelData.why
                                            textFormat: Text.PlainText
                                            wrapMode: Text.Wrap
                                            font: Theme.fonts.mono(10)
                                            color: Theme.palette.textSecondary
                                        }
                                        Text {
                                            Layout.fillWidth: true
                                            visible: modelData.cost !== ""
                                            text: modelData.cost
                                            textFormat: Text.PlainText
                                            wrapMode: Text.Wrap
                                            font: Theme.fonts.sans(12)
                                            color: Theme.palette.textSecondary
                                        }
                                        RowLayout {
                                            spacing: 10
                                            PaperButton {
                                                objectName: "proposalMatch"
                                                kind: "primary"
                                                buttonHeight: 28
                                                text: (Language.code, Texts.l("Match"))
                                                onClicked: pane.payout.match(modelData.invoiceID,
                                                                             pane.bookConversion)
                                            }
                                            UnderlineLink {
                                                objectName: "proposalSkip"
                                                text: (Language.code, Texts.l("Skip"))
                                                onClicked: pane.payout.skip(modelData.invoiceID)
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }

                    Hoverable {
                        objectName: "bookConversion"
                        visible: pane.payout.crossCurrency
                        Layout.fillWidth: true
                        inset: 4
                        cornerRadius: 3
                        implicitHeight: book.implicitHeight
                        ToolTip.visible: book.hovered
                        ToolTip.delay: 800
                        ToolTip.text: (Language.code, Texts.l("When an invoice in another currency is matched, the difference at the reference rate is added to this payout's fees."))

                        T.CheckBox {
                            id: book
                            objectName: "bookConversionBox"
                            width: parent.width
                            spacing: 8
                            checked: pane.bookConversion
                            onToggled: pane.bookConversion = checked
                            text: (Language.code, Texts.l("Book conversion difference as fee"))
                            implicitHeight: Math.max(bookLabel.implicitHeight, box.height)
                            indicator: Rectangle {
                                id: box
                                x: book.mirrored ? book.width - width : 0
                                y: (book.height - height) / 2
                                width: 14
                                height: 14
                                radius: 3
                                color: book.checked ? Theme.palette.controlTint : "transparent"
                                border.width: 1
                                border.color: book.checked ? Theme.palette.controlTint
                                                           : Theme.palette.textSecondary
                                Icon {
                                    anchors.centerIn: parent
                                    visible: book.checked
                                    name: "checkmark"
                                    size: 10
                                    color: Theme.palette.onCurrent
                                }
                            }
                            contentItem: Text {
                                id: bookLabel
                                leftPadding: book.mirrored ? 0 : box.width + book.spacing
                                rightPadding: book.mirrored ? box.width + book.spacing : 0
                                text: book.text
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font: Theme.fonts.sans(13)
                                color: Theme.palette.text
                            }
                        }
                    }
                }
            }

            // Actions.
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 4
                spacing: 10

                PaperButton {
                    id: matchButton
                    objectName: "matchMenuButton"
                    visible: pane.payout.canMatch
                    kind: "secondary"
                    buttonHeight: 34
                    text: (Language.code, Texts.l("Match…"))
                    // Room for the chevron after the title.
                    implicitWidth: contentItem.implicitWidth + 2 * look.paddingH + 15
                    leftPadding: mirrored ? 15 : 0
                    rightPadding: mirrored ? 0 : 15
                    onClicked: matchMenu.openUnder(matchButton)

                    Icon {
                        anchors.right: parent.right
                        anchors.rightMargin: matchButton.look.paddingH
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron-down"
                        size: 9
                        color: matchButton.look.foreground
                    }

                    ThemedMenu {
                        id: matchMenu
                        objectName: "matchMenu"

                        ThemedMenuItem {
                            objectName: "noOpenInvoices"
                            visible: pane.payout.menuEntries.length === 0
                            height: visible ? implicitHeight : 0
                            enabled: false
                            text: (Language.code, Texts.l("No open invoices"))
                        }
                        // Placed by index after "No open invoices": a Repeater
                        // would append the entries of every refresh after the
                        // divider instead.
                        Instantiator {
                            model: pane.payout.menuEntries
                            delegate: ThemedMenuItem {
                                required property var modelData
                                objectName: "matchEntry-" + modelData.invoiceID
                                text: modelData.label
                                onTriggered: pane.payout.match(modelData.invoiceID,
                                                               pane.bookConversion)
                            }
                            onObjectAdded: (index, entry) => matchMenu.insertItem(index + 1, entry)
                            onObjectRemoved: (index, entry) => matchMenu.removeItem(entry)
                        }
                        ThemedMenuSeparator {}
                        ThemedMenuItem {
                            objectName: "recordFromMatch"
                            text: (Language.code, Texts.l("Record an issued invoice…"))
                            onTriggered: pane.payout.recordInvoice()
                        }
                    }
                }
                UnderlineLink {
                    objectName: "payoutOpenDocument"
                    Layout.leftMargin: 6
                    visible: pane.payout.hasDocument
                    text: (Language.code, Texts.l("Open the document"))
                    onClicked: pane.payout.openDocument()
                }
                Item { Layout.fillWidth: true }
            }
        }
    }
}
