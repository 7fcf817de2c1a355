import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Income
import Kit

// The issued invoices, newest first, under a header with the count line and
// the four filter links; with no invoice at all, what the list is for and
// the ways to fill it. Filter and selection are the model's.
Item {
    id: list
    objectName: "invoiceList"

    readonly property bool glass: Theme.skin === "glass"

    InvoiceListPresenter {
        id: presenter
        model: AppModel
    }
    ListKeys {
        presenter: presenter
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        IncomeListHeader {
            Layout.fillWidth: true
            title: (Language.code, Texts.l("Issued invoices"))
            count: presenter.countLine
            subtitle: (Language.code, Texts.l("The invoices you sent, and whether they're paid. Rizozazez Zudur keeps track of the ones you already make; it doesn't make them."))

            RowLayout {
                objectName: "invoiceFilters"
                visible: presenter.hasInvoices
                spacing: 14

                // Links in a row, not a layout: they come anew with the language.
                Row {
                    spacing: 14
                    visible: filterLinks.count > 0

                    Repeater {
                        id: filterLinks
                        // Keys of their own: "Open" here means unpaid, not the
                        // verb, and the links agree with "invoices" where the
                        // language has genders; English shows "All", "Open", "Paid".
                        model: (Language.code, [
                            { key: "all", title: Texts.l("All (invoices)") },
                            { key: "open", title: Texts.l("Open (unpaid)") },
                            { key: "overdue", title: Texts.l("Overdue") },
                            { key: "paid", title: Texts.l("Paid (invoices)") }
                        ])
                        UnderlineLink {
                            required property var modelData
                            objectName: "filter_" + modelData.key
                            width: Math.ceil(implicitWidth)
                            height: Math.ceil(implicitHeight)
                            text: modelData.title
                            active: presenter.filter === modelData.key
                            onClicked: presenter.chooseFilter(modelData.key)
                        }
                    }
                }
            }
        }
        Rule {
            visible: !list.glass
        }

        ListView {
            id: rows
            objectName: "invoiceRows"
            visible: presenter.hasInvoices
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: presenter.rows
            ScrollBar.vertical: ScrollBar {}

            delegate: RowSlot {
                id: slot
                required property var modelData
                objectName: "invoiceRow_" + modelData.id
                width: rows.width
                onChosen: presenter.select(modelData.id)

                InvoiceRow {
                    objectName: "rowChrome"
                    width: slot.width
                    texts: slot.modelData
                    selected: presenter.selectedID === slot.modelData.id
                    Accessible.onPressAction: presenter.select(slot.modelData.id)
                }
            }

            Text {
                objectName: "nothingHere"
                visible: rows.count === 0
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.topMargin: 24
                horizontalAlignment: Text.AlignHCenter
                text: (Language.code, Texts.l("Nothing here."))
                textFormat: Text.PlainText
                font: Theme.fonts.sans(12.5)
                color: Theme.palette.textSecondary
            }
        }

        ColumnLayout {
            objectName: "invoicesEmpty"
            visible: !presenter.hasInvoices
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 22
            spacing: 12

            Text {
                Layout.fillWidth: true
                text: (Language.code, Texts.l("No issued invoices yet"))
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font: Theme.fonts.serifText(22)
                color: Theme.palette.text
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                Layout.fillWidth: true
                text: (Language.code, Texts.l("Drop a PDF you sent to a client onto the window, choose “I sent this” on a document from your mailbox, or record one by hand. Rizozazez Zudur reads the number, client, dates and amounts, and tells you when one is overdue."))
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                lineHeightMode: Text.FixedHeight
                lineHeight: font.pixelSize + 6
                font: Theme.fonts.sans(12.5)
                color: Theme.palette.text
            }
            // The two buttons stand side by side, one under the other
            // where the pane is too narrow for both.
            Flow {
                Layout.fillWidth: true
                spacing: 10
                PaperButton {
                    objectName: "recordInvoice"
                    kind: "primary"
                    buttonHeight: 34
                    text: (Language.code, Texts.l("Record an issued invoice…"))
                    onClicked: presenter.record()
                }
                PaperButton {
                    objectName: "addDocument"
                    kind: "secondary"
                    buttonHeight: 34
                    text: (Language.code, Texts.l("Add document"))
                    onClicked: presenter.addDocument()
                }
            }
            Text {
                Layout.fillWidth: true
                text: (Language.code, Texts.l("Making invoices is planned for a later version. Today Rizozazez Zudur tracks the invoices you already make."))
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                lineHeightMode: Text.FixedHeight
                lineHeight: font.pixelSize + 4
                font: Theme.fonts.sans(11.5)
                color: Theme.palette.textSecondary
            }
            Item {
                Layout.fillHeight: true
            }
        }
    }
}
