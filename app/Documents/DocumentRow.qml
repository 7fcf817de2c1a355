import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Kit

// One document of the list: vendor with its badges, subtitle, review reason
// and search snippet at the start; amount, conversion, date and origin in a
// narrow column at the end. The list tells it whether it is selected and
// last; every text comes from the list's rows.
ListRowChrome {
    id: row

    required property string documentID
    required property string vendor
    required property string vendorMarked
    required property string subtitle
    required property string subtitleMarked
    required property string reasonLine
    required property string snippet
    required property string amount
    required property string amountMarked
    required property bool hasAmount
    required property bool amountUnsure
    required property string secondLine
    required property string thirdLine
    required property string receivedBadge
    required property string receivedHelp
    required property string notesBadge
    required property string notesHelp
    required property string spoken
    // `selected` is the chrome's own.
    required property bool last

    readonly property bool glass: Theme.skin === "glass"

    rule: last ? "strong" : "light"
    compact: false

    Accessible.role: Accessible.Button
    Accessible.name: spoken
    Accessible.selectable: true
    Accessible.selected: selected

    RowLayout {
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 3

            RowLayout {
                Layout.fillWidth: true
                spacing: 6

                Text {
                    objectName: "rowVendor"
                    // As wide as the name (a pixel over, as the text rounds
                    // its own width), shorter only when the row is.
                    Layout.fillWidth: true
                    Layout.preferredWidth: Math.ceil(implicitWidth) + 1
                    Layout.maximumWidth: Math.ceil(implicitWidth) + 1
                    Layout.alignment: Qt.AlignBaseline
                    text: row.vendorMarked.length > 0 ? row.vendorMarked : row.vendor
                    textFormat: row.vendorMarked.length > 0 ? Text.RichText : Text.PlainText
                    font: Theme.fonts.serifText(row.glass ? 14 : 17)
                    color: Theme.palette.text
                    elide: Text.ElideRight
                    clip: true
                    maximumLineCount: 1
                }
                Text {
                    objectName: "rowReceived"
                    visible: row.receivedBadge.length > 0
                    Layout.alignment: Qt.AlignBaseline
                    text: row.receivedBadge
                    textFormat: Text.PlainText
                    font: Theme.fonts.mono(10)
                    color: Theme.palette.textSecondary
                    HoverHandler { id: receivedHover }
                    ToolTip.visible: receivedHover.hovered
                    ToolTip.delay: 800
                    ToolTip.text: row.receivedHelp
                }
                Rectangle {
                    objectName: "rowNotes"
                    visible: row.notesBadge.length > 0
                    Layout.alignment: Qt.AlignVCenter
                    implicitWidth: notes.implicitWidth + 10
                    implicitHeight: notes.implicitHeight
                    radius: row.glass ? height / 2 : 2
                    color: Theme.palette.checkGround
                    Text {
                        id: notes
                        anchors.centerIn: parent
                        text: row.notesBadge
                        textFormat: Text.PlainText
                        font: Theme.fonts.mono(10)
                        color: Theme.palette.check
                    }
                    HoverHandler { id: notesHover }
                    ToolTip.visible: notesHover.hovered
                    ToolTip.delay: 800
                    ToolTip.text: row.notesHelp
                }
                Item { Layout.fillWidth: true }
            }
            Text {
                objectName: "rowSubtitle"
                Layout.fillWidth: true
                text: row.subtitleMarked.length > 0 ? row.subtitleMarked : row.subtitle
                textFormat: row.subtitleMarked.length > 0 ? Text.RichText : Text.PlainText
                font: Theme.fonts.sans(12)
                color: Theme.palette.textSecondary
                elide: Text.ElideRight
                clip: true
                maximumLineCount: 1
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                objectName: "rowReason"
                visible: row.reasonLine.length > 0
                Layout.fillWidth: true
                text: row.reasonLine
                textFormat: Text.PlainText
                font: Theme.fonts.sans(11)
                color: Theme.palette.check
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 2
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                objectName: "rowSnippet"
                visible: row.snippet.length > 0
                Layout.fillWidth: true
                // Escaped pieces with the hits in marks: outside text never
                // becomes markup.
                text: row.snippet
                textFormat: Text.RichText
                font: Theme.fonts.sans(11.5)
                color: Theme.palette.textSecondary
                wrapMode: Text.Wrap
                maximumLineCount: 2
                clip: true
                horizontalAlignment: Text.AlignLeft
            }
        }

        // An amount is never cut: a total wider than the column widens it.
        ColumnLayout {
            Layout.minimumWidth: Math.max(104, Math.ceil(amountText.implicitWidth))
            Layout.preferredWidth: Layout.minimumWidth
            Layout.maximumWidth: Layout.minimumWidth
            Layout.alignment: Qt.AlignTop
            spacing: 3

            // Figures keep the column's height in either digit style.
            Figures {
                id: amountText
                objectName: "rowAmount"
                Layout.fillWidth: true
                text: row.amountMarked.length > 0 ? row.amountMarked : row.amount
                textFormat: row.amountMarked.length > 0 ? Text.RichText : Text.PlainText
                font: Theme.fonts.mono(13)
                // A total read without its currency is shown for review.
                color: row.amountUnsure ? Theme.palette.check
                                        : row.hasAmount ? Theme.palette.text : Theme.palette.textSecondary
                horizontalAlignment: Text.AlignRight
            }
            Figures {
                Layout.fillWidth: true
                text: row.secondLine
                textFormat: Text.PlainText
                font: Theme.fonts.mono(11)
                color: Theme.palette.textSecondary
                horizontalAlignment: Text.AlignRight
                elide: Text.ElideRight
            }
            Figures {
                Layout.fillWidth: true
                text: row.thirdLine
                textFormat: Text.PlainText
                font: Theme.fonts.mono(11)
                color: Theme.palette.textSecondary
                horizontalAlignment: Text.AlignRight
                elide: Text.ElideRight
            }
        }
    }
}
