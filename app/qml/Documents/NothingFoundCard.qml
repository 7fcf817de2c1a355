import QtQuick
import QtQuick.Layouts
import Rizozazez

// What stands in the detail pane when the first scan found nothing to
// review: a heading and how many messages were looked at. It stands in for
// the full card, with its ways to bring documents in, that the setup
// assistant provides.
Item {
    id: card

    // The number of messages looked at.
    property int messages: 0

    Accessible.role: Accessible.Pane
    Accessible.name: heading.text

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 10

        Text {
            id: heading
            objectName: "nothingFoundTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: Texts.l("Nothing to review yet")
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: Theme.fonts.serifText(26)
            color: Theme.palette.text
        }
        Text {
            objectName: "nothingFoundLine"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: card.messages < 1
                  ? Texts.l("We didn't find invoices or receipts yet.")
                  : Texts.l("We looked at %lld messages and didn't find invoices or receipts yet.",
                            [card.messages])
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            lineHeight: 1.2
            font: Theme.fonts.sans(12.5)
            color: Theme.palette.textSecondary
        }
    }
}
