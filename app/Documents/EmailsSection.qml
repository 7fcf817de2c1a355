import QtQuick
import QtQuick.Layouts
import Rizozazez
import Kit

// The e-mails of the business's mailboxes that match the search but brought
// no document, under the search results; each offers "Open in mail program".
ListSection {
    id: emails

    required property var header

    title: (Language.code, Texts.l("Emails without documents (%lld)", [header.emailCount]))
    rows: header.emailRows
    delegate: ListSectionRow {
        id: entry
        rowCount: emails.rows.length
        modelData: emails.rows[index] || ({})
        start: ColumnLayout {
            width: parent ? parent.width : 0
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: entry.modelData.subject || ""
                textFormat: Text.PlainText
                font: Theme.fonts.sans(13.5)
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
        end: UnderlineLink {
            objectName: "openInMail"
            visible: entry.modelData.canOpen === true
            text: (Language.code, Texts.l("Open in mail program"))
            onClicked: emails.header.openInMail(entry.modelData.index)
        }
    }
}
