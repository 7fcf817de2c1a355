import QtQuick
import QtQuick.Layouts
import Rizozazez
import Kit

// The totals of what is handed over, by category, and the footnote on how
// they were counted.
ColumnLayout {
    id: table

    required property QtObject handOver
    readonly property bool glass: Theme.skin === "glass"
    // The fixed columns: documents, net, VAT recoverable, VAT not recoverable.
    readonly property var widths: glass ? [0, 40, 88, 76, 64] : [0, 48, 104, 92, 92]

    spacing: 0

    // Made afresh when the heads change (another language, another span):
    // they never replace cells inside a row that is being laid out.
    RemadeLayout {
        id: heads
        Layout.fillWidth: true
        Layout.bottomMargin: 8
        model: (Language.code, [
            { title: Texts.l("Category"), column: 0 },
            { title: Texts.l("Docs"), column: 1 },
            { title: table.handOver.netHead, column: 2 },
            { title: Texts.l("VAT rec."), column: 3 },
            { title: Texts.l("VAT n/r"), column: 4 }
        ])

        sourceComponent: RowLayout {
            spacing: 10

            Repeater {
                model: heads.shown

                Kicker {
                    required property var modelData
                    label: modelData.title
                    Layout.fillWidth: modelData.column === 0
                    Layout.preferredWidth: modelData.column === 0 ? -1 : table.widths[modelData.column]
                    horizontalAlignment: modelData.column === 0 ? Text.AlignLeft : Text.AlignRight
                    // A head wider than its figures takes a second line rather
                    // than losing its end.
                    Layout.alignment: Qt.AlignBottom
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: Theme.palette.textSecondary
                }
            }
        }
    }
    Rule {}

    RowsColumn {
        visible: tableLines.count > 0

        Repeater {
            id: tableLines
            model: table.handOver.tableLines

            ColumnLayout {
                id: line
                required property var modelData
                readonly property int weight: modelData.role === "line" ? Font.Normal : Font.Medium
                readonly property color colour: modelData.role === "income" ? Theme.palette.good
                                                                            : Theme.palette.text
                width: parent ? parent.width : 0
                spacing: 0

                // The line's figures are made with it, and the row again
                // whenever they change.
                RemadeLayout {
                    id: figures
                    Layout.fillWidth: true
                    Layout.topMargin: 7
                    Layout.bottomMargin: 7
                    model: [
                        { text: line.modelData.docs, muted: false, column: 1 },
                        { text: line.modelData.net, muted: line.modelData.netMuted, column: 2 },
                        { text: line.modelData.vatRecoverable,
                          muted: line.modelData.vatRecoverableMuted, column: 3 },
                        { text: line.modelData.vatNotRecoverable,
                          muted: line.modelData.vatNotRecoverableMuted, column: 4 }
                    ]

                    sourceComponent: RowLayout {
                        spacing: 10

                        Text {
                            Layout.fillWidth: true
                            text: line.modelData.title
                            textFormat: Text.PlainText
                            // A long title (French "Recettes · Conseil") takes a
                            // second line rather than lose its end.
                            maximumLineCount: 2
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                            font: Theme.fonts.sans(13, line.weight)
                            color: line.colour
                        }
                        Repeater {
                            model: figures.shown

                            Text {
                                required property var modelData
                                Layout.preferredWidth: table.widths[modelData.column]
                                text: modelData.text
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignRight
                                elide: Text.ElideLeft
                                font: Theme.fonts.mono(12, line.weight)
                                color: modelData.muted ? Theme.palette.textSecondary : line.colour
                                // Figures read left to right in every language.
                                LayoutMirroring.enabled: false
                            }
                        }
                    }
                }
                Rule {
                    color: line.modelData.role === "total" ? Theme.palette.paneRule
                           : line.modelData.role === "income" ? "transparent" : Theme.palette.rule
                }
            }
        }
    }

    Text {
        objectName: "handOverFootnote"
        Layout.fillWidth: true
        Layout.topMargin: 8
        text: table.handOver.footnote
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        lineHeight: 1.25
        font: Theme.fonts.sans(11)
        color: Theme.palette.textSecondary
    }
}
