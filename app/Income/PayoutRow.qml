import QtQuick
import QtQuick.Layouts
import Rizozazez
import Kit

// One payout of the list: who paid out, its period and fees, the matches
// the ledger suggests while it pays no invoice; the net amount, what it is
// matched to and its statement's ledger number at the end.
ListRowChrome {
    id: row

    // {id, provider, periodFees, suggestions, net, matched, ledger}
    required property var texts

    rule: "light"
    compact: false

    Accessible.role: Accessible.Button
    Accessible.name: Texts.l("%@, %@", [Texts.l("%@, %@", [texts.provider, texts.periodFees]), texts.net])
    Accessible.selectable: true
    Accessible.selected: selected

    RowLayout {
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 3

            Text {
                objectName: "rowProvider"
                Layout.fillWidth: true
                text: row.texts.provider
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.fonts.serifText(17)
                color: Theme.palette.text
            }
            Text {
                objectName: "rowPeriodFees"
                Layout.fillWidth: true
                text: row.texts.periodFees
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.fonts.sans(12)
                color: Theme.palette.textSecondary
            }
            Text {
                objectName: "rowSuggestions"
                visible: row.texts.suggestions.length > 0
                Layout.fillWidth: true
                text: row.texts.suggestions
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.fonts.sans(11)
                color: Theme.palette.check
            }
        }
        ColumnLayout {
            Layout.preferredWidth: 110
            Layout.maximumWidth: 110
            Layout.alignment: Qt.AlignTop
            spacing: 3

            // Figures keep the column's height in either digit style.
            Figures {
                objectName: "rowNet"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignRight
                text: row.texts.net
                textFormat: Text.PlainText
                elide: Text.ElideLeft
                font: Theme.fonts.mono(13)
                color: Theme.palette.text
            }
            Figures {
                objectName: "rowMatched"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignRight
                text: row.texts.matched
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
