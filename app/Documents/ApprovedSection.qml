import QtQuick
import QtQuick.Layouts
import Rizozazez
import Kit

// The documents approved in the newest open period, under the review queue:
// how many, named by the period's month, and the three with the highest
// ledger numbers with their amounts.
ListSection {
    id: approved

    required property var header

    title: (Language.code, header.approvedTitle)
    rows: header.approvedRows
    delegate: ListSectionRow {
        id: entry
        rowCount: approved.rows.length
        modelData: approved.rows[index] || ({})
        start: ColumnLayout {
            width: parent ? parent.width : 0
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: entry.modelData.vendor || ""
                textFormat: Text.PlainText
                font: Theme.fonts.sans(14)
                color: Theme.palette.text
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                Layout.fillWidth: true
                text: entry.modelData.details || ""
                textFormat: Text.PlainText
                font: Theme.fonts.sans(12)
                color: Theme.palette.textSecondary
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: Text.AlignLeft
            }
        }
        end: ColumnLayout {
            width: 110
            spacing: 2
            Text {
                Layout.preferredWidth: 110
                text: entry.modelData.amount || ""
                textFormat: Text.PlainText
                font: Theme.fonts.mono(11)
                color: entry.modelData.income === true ? Theme.palette.good : Theme.palette.text
                horizontalAlignment: Text.AlignRight
                maximumLineCount: 1
            }
            Text {
                visible: (entry.modelData.converted || "").length > 0
                Layout.preferredWidth: 110
                text: entry.modelData.converted || ""
                textFormat: Text.PlainText
                font: Theme.fonts.mono(11)
                color: Theme.palette.textSecondary
                horizontalAlignment: Text.AlignRight
                maximumLineCount: 1
            }
        }
    }
}
