import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Income
import Kit
import Email

// One issued invoice: its first page beside its header, values, notes and
// the payouts that paid it, with the actions that move it on. Every text
// comes from the presenter; every action goes through the model.
Item {
    id: detail
    objectName: "invoiceDetail"

    property string invoiceID

    InvoiceDetailPresenter {
        id: presenter
        model: AppModel
        invoiceID: detail.invoiceID
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        IncomePage {
            id: invoicePage
            paneWidth: detail.width
            documentID: presenter.previewDocumentID
            caption: presenter.caption
            captionSize: presenter.captionSize
            pageLine: presenter.pageLine
            missing: (Language.code, Texts.l("Recorded by hand. Drop the PDF you sent onto the window to keep it with the invoice."))
        }

        ColumnLayout {
            // Wrapped texts inside take the width they are given, not their
            // one-line width.
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            Layout.leftMargin: 24
            Layout.rightMargin: 28
            Layout.topMargin: 24
            Layout.bottomMargin: 18
            spacing: 14

            ColumnLayout {
                objectName: "invoiceHeader"
                Layout.fillWidth: true
                Layout.bottomMargin: 12
                spacing: 8

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    Kicker {
                        objectName: "invoiceKicker"
                        Layout.fillWidth: true
                        label: presenter.kicker
                        size: 11
                        tracking: 0
                        color: Theme.palette.textSecondary
                        elide: Text.ElideRight
                    }
                    InvoiceStatusPill {
                        objectName: "invoicePill"
                        Layout.leftMargin: 2
                        invoiceID: detail.invoiceID
                    }
                }
                Text {
                    objectName: "invoiceHeadline"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    text: presenter.headline
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font: Theme.fonts.serifText(30)
                    color: Theme.palette.text
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }

            ScrollView {
                id: scroll
                objectName: "invoiceScroll"
                Layout.fillWidth: true
                Layout.fillHeight: true
                // The values scroll; the actions under them are never cut.
                Layout.minimumHeight: 0
                clip: true
                contentWidth: availableWidth
                // What does not fit shows that it scrolls, with the values
                // beside the bar rather than under it.
                readonly property bool scrolls: scroll.contentHeight > scroll.availableHeight
                ScrollBar.vertical.policy: scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                rightPadding: scrolls && !mirrored ? ScrollBar.vertical.width + 4 : 0
                leftPadding: scrolls && mirrored ? ScrollBar.vertical.width + 4 : 0
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

                ColumnLayout {
                    width: scroll.availableWidth
                    spacing: 14

                    ColumnLayout {
                        objectName: "invoiceValues"
                        Layout.fillWidth: true
                        spacing: 0

                        RowsColumn {
                            visible: valueRows.count > 0

                            Repeater {
                                id: valueRows
                                // One label column for every row: 104 points,
                                // wider where a language's labels need it.
                                readonly property real labelWidth: {
                                    let widest = 104
                                    for (let i = 0; i < count; ++i) {
                                        const row = itemAt(i)
                                        if (row)
                                            widest = Math.max(widest, Math.ceil(row.labelNeeds))
                                    }
                                    return Math.min(widest, 180)
                                }
                                model: presenter.values
                                ValueRow {
                                    id: valueRow
                                    required property var modelData
                                    objectName: "value_" + modelData.key
                                    width: parent ? parent.width : 0
                                    height: Math.ceil(implicitHeight)
                                    label: modelData.label
                                    value: modelData.value
                                    mono: modelData.mono
                                    medium: modelData.medium
                                    showsCustom: modelData.key === "writesIn" || modelData.key === "reminder"
                                    labelWidth: valueRows.labelWidth

                                    // The language picker stands in the value's place.
                                    Loader {
                                        active: valueRow.modelData.key === "writesIn"
                                        visible: active
                                        sourceComponent: ContactLanguagePicker {
                                            objectName: "writesInPicker"
                                            room: valueRow.customWidth
                                            language: presenter.clientLanguage
                                            onChosen: language => presenter.setClientLanguage(language)
                                        }
                                    }
                                    // So does the reminder template the client gets.
                                    Loader {
                                        active: valueRow.modelData.key === "reminder"
                                        visible: active
                                        sourceComponent: ContactTemplatePicker {
                                            objectName: "reminderPicker"
                                            room: valueRow.customWidth
                                            contactID: presenter.clientContactID
                                            templateID: presenter.clientTemplateID
                                            key: "reminder"
                                        }
                                    }
                                }
                            }
                        }
                        RowLayout {
                            objectName: "reviewItRow"
                            visible: presenter.reviewDocumentID.length > 0
                            Layout.fillWidth: true
                            Layout.leftMargin: valueRows.labelWidth + 14
                            Layout.topMargin: 4
                            UnderlineLink {
                                objectName: "reviewIt"
                                text: (Language.code, Texts.l("Review it"))
                                onClicked: presenter.review()
                            }
                        }
                    }

                    WarningNote {
                        objectName: "invoiceNote"
                        visible: presenter.noteKind.length > 0
                        Layout.fillWidth: true
                        text: presenter.noteText

                        // The second link goes under the first in a narrow pane.
                        Flow {
                            visible: presenter.noteKind === "overdue"
                            Layout.fillWidth: true
                            spacing: 14
                            UnderlineLink {
                                objectName: "noteRemind"
                                text: (Language.code, Texts.l("Remind by email"))
                                onClicked: presenter.remind()
                            }
                            UnderlineLink {
                                objectName: "noteMarkPaid"
                                text: (Language.code, Texts.l("Mark paid…"))
                                onClicked: presenter.markPaid()
                            }
                        }
                    }

                    ColumnLayout {
                        objectName: "invoicePayments"
                        Layout.fillWidth: true
                        Layout.topMargin: 12
                        spacing: 8

                        Rule {
                            Layout.fillWidth: true
                            color: Theme.palette.rule
                        }
                        SectionLabel {
                            label: (Language.code, Texts.l("Payments"))
                        }
                        Text {
                            objectName: "noPayments"
                            visible: presenter.payments.length === 0
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            text: presenter.noPayments
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            lineHeightMode: Text.FixedHeight
                            lineHeight: font.pixelSize + 4
                            font: Theme.fonts.sans(12.5)
                            color: Theme.palette.textSecondary
                        }
                        // Each payment keeps the room above and below it that it had
                        // as a row of the layout.
                        RowsColumn {
                            topPadding: 4
                            bottomPadding: 4
                            spacing: 16
                            visible: paymentRows.count > 0

                            Repeater {
                                id: paymentRows
                                model: presenter.payments
                                RowLayout {
                                    required property var modelData
                                    objectName: "payment_" + modelData.payoutID
                                    width: parent ? parent.width : 0
                                    spacing: 8

                                    // A payout opens; a payment marked by hand
                                    // is only named.
                                    UnderlineLink {
                                        objectName: "paymentPayout"
                                        visible: modelData.payoutID !== ""
                                        Layout.alignment: Qt.AlignBaseline
                                        text: modelData.link
                                        onClicked: presenter.openPayout(modelData.payoutID)
                                    }
                                    Text {
                                        objectName: "paymentByHand"
                                        visible: modelData.payoutID === ""
                                        Layout.alignment: Qt.AlignBaseline
                                        text: modelData.link
                                        textFormat: Text.PlainText
                                        font: Theme.fonts.sans(12.5)
                                        color: Theme.palette.text
                                    }
                                    Item {
                                        Layout.fillWidth: true
                                    }
                                    Text {
                                        Layout.alignment: Qt.AlignBaseline
                                        text: modelData.amount
                                        textFormat: Text.PlainText
                                        font: Theme.fonts.mono(11)
                                        color: Theme.palette.text
                                    }
                                    UnderlineLink {
                                        objectName: "paymentUnmatch"
                                        visible: modelData.payoutID !== ""
                                        Layout.alignment: Qt.AlignBaseline
                                        text: (Language.code, Texts.l("Unmatch"))
                                        linkColor: Theme.palette.danger
                                        onClicked: presenter.unmatch(modelData.payoutID)
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // The buttons and links that move the invoice on.
            InvoiceActions {
                objectName: "invoiceActions"
                // The width it will get, known from the pane before the
                // column lays out: its height (one row or two) follows it,
                // and a column would not see a height that changes while it
                // lays out.
                room: detail.width - invoicePage.shownWidth - 24 - 28
                Layout.fillWidth: true
                Layout.minimumHeight: implicitHeight
                itemID: detail.invoiceID
            }
        }
    }
}
