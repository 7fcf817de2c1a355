import QtQuick
import QtQuick.Layouts
import Rizozazez
import Kit

// The period summed up under its table: expenses before VAT, recoverable
// VAT, income, the income still unpaid, and what these figures leave out.
Rectangle {
    id: strip

    // [{label, amount, code, under, good}]
    property var figures: []
    property string note

    color: Theme.palette.hairline
    implicitHeight: line.height + 12 + 16

    // Columns of equal width side by side; a plain row, since the note's
    // wrapped height must follow the width it is given, not decide it.
    Row {
        id: line

        readonly property int columns: strip.figures.length + 1
        readonly property real columnWidth: (width - spacing * (columns - 1)) / columns

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 26
        anchors.rightMargin: 26
        anchors.topMargin: 12
        spacing: 18

        Repeater {
            model: strip.figures
            ColumnLayout {
                required property var modelData
                required property int index
                objectName: "figure" + index
                width: line.columnWidth
                spacing: 2

                SectionLabel {
                    Layout.fillWidth: true
                    label: modelData.label
                    elide: Text.ElideRight
                }
                Row {
                    // The amount and its code read left to right in every language.
                    LayoutMirroring.enabled: false
                    spacing: 0
                    Text {
                        id: amountText
                        objectName: "figureAmount"
                        text: modelData.amount
                        textFormat: Text.PlainText
                        font: Theme.fonts.serifText(22)
                        color: modelData.good ? Theme.palette.good : Theme.palette.text
                    }
                    Text {
                        anchors.baseline: amountText.baseline
                        text: " " + modelData.code
                        textFormat: Text.PlainText
                        font: Theme.fonts.mono(13)
                        color: modelData.good ? Theme.palette.good : Theme.palette.text
                    }
                }
                Text {
                    objectName: "figureUnder"
                    Layout.fillWidth: true
                    text: modelData.under
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    font: Theme.fonts.sans(11)
                    color: Theme.palette.textSecondary
                }
            }
        }

        ColumnLayout {
            objectName: "notInTotals"
            width: line.columnWidth
            spacing: 2

            SectionLabel {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Not in these totals"))
                elide: Text.ElideRight
            }
            Text {
                objectName: "noteText"
                Layout.fillWidth: true
                text: strip.note
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                lineHeight: 1.2
                font: Theme.fonts.sans(12)
                color: Theme.palette.text
            }
        }
    }
}
