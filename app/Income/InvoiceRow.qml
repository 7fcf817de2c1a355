import QtQuick
import QtQuick.Layouts
import Rizozazez
import Kit

// One issued invoice of the list: the client, its number with the due or
// paid day, the status pill; the amount, the issue day and its place in the
// ledger at the end. Every text comes from the list's rows.
ListRowChrome {
    id: row

    // {id, client, subtitle, amount, isVoid, issued, ledger, pill}
    required property var texts
    // `selected` is the chrome's own.

    rule: "light"
    compact: false

    Accessible.role: Accessible.Button
    Accessible.name: Texts.l("%@, %@", [Texts.l("%@, %@", [texts.client, texts.subtitle]), texts.amount])
    Accessible.selectable: true
    Accessible.selected: selected

    RowLayout {
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 3

            Text {
                objectName: "rowClient"
                Layout.fillWidth: true
                text: row.texts.client
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.fonts.serifText(17)
                color: Theme.palette.text
            }
            Text {
                objectName: "rowSubtitle"
                Layout.fillWidth: true
                text: row.texts.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.fonts.sans(12)
                color: Theme.palette.textSecondary
            }
            InvoiceStatusPill {
                objectName: "rowPill"
                Layout.topMargin: 3
                pill: row.texts.pill
            }
        }
        ColumnLayout {
            Layout.preferredWidth: 110
            Layout.maximumWidth: 110
            Layout.alignment: Qt.AlignTop
            spacing: 3

            // Figures keep the column's height in either digit style.
            Figures {
                objectName: "rowAmount"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignRight
                text: row.texts.amount
                textFormat: Text.PlainText
                elide: Text.ElideLeft
                font: {
                    const face = Theme.fonts.mono(13)
                    return Qt.font({ family: face.family, pixelSize: face.pixelSize,
                                     weight: face.weight, strikeout: row.texts.isVoid })
                }
                color: row.texts.isVoid ? Theme.palette.textSecondary : Theme.palette.good
            }
            Figures {
                objectName: "rowIssued"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignRight
                text: row.texts.issued
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.fonts.mono(11)
                color: Theme.palette.textSecondary
            }
            Figures {
                objectName: "rowLedger"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignRight
                text: row.texts.ledger
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.fonts.mono(11)
                color: Theme.palette.textSecondary
            }
        }
    }
}
