import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Documents
import Rizozazez.Entry
import Kit

// A place at the top: its title, a count at the far end, the current
// plate when selected, a rule beneath when asked and not selected.
PlainTextButton {
    id: place

    property string title
    property string count
    property bool selected: false
    property bool underline: false
    // List rows: less room above and below, the title always regular.
    property bool compact: false
    // Seen at the row's end after the title (" +2" on a period).
    property string suffix

    implicitWidth: 0
    Layout.fillWidth: true
    Accessible.name: count.length > 0 ? Texts.l("%@, %@", [title + suffix, count]) : title + suffix

    Item {
        width: place.width
        implicitHeight: line.implicitHeight + (place.compact ? 12 : 18)

        Rectangle {
            anchors.fill: parent
            visible: place.selected
            color: Theme.palette.current
        }
        RowLayout {
            id: line
            anchors.fill: parent
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            spacing: 6

            Text {
                Layout.alignment: Qt.AlignBaseline
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                Layout.minimumWidth: 0
                text: place.title
                textFormat: Text.PlainText
                // Beside a long count a title takes a second line rather
                // than lose its end (French "Factures émises").
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: Theme.fonts.sans(13, place.selected && !place.compact ? Font.Medium
                                                                           : Font.Normal)
                color: place.selected ? Theme.palette.onCurrent : Theme.palette.text
            }
            Text {
                Layout.alignment: Qt.AlignBaseline
                visible: place.suffix.length > 0
                text: place.suffix
                textFormat: Text.PlainText
                font: Theme.fonts.sans(13)
                color: Theme.palette.textSecondary
            }
            // As tall in Arabic-Indic digits as in Western ones.
            Figures {
                objectName: "placeCount"
                Layout.alignment: Qt.AlignBaseline
                text: place.count
                font: Theme.fonts.mono(11)
                color: place.selected ? Theme.palette.onCurrent : Theme.palette.textSecondary
            }
        }
        Rule {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            visible: place.underline && !place.selected
            color: Theme.palette.rule
        }
    }
}
