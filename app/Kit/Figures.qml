import QtQuick

// Figures on one line (a count, a total) at the height and baseline their
// own face sets. Digits the face lacks, Arabic-Indic ones in the monospaced
// face, are drawn from a fallback font of taller line metrics, which would
// otherwise make a row holding them taller than the same row in Western
// digits and move everything under it.
Item {
    id: figures

    property alias text: label.text
    property alias font: label.font
    property alias color: label.color
    property alias horizontalAlignment: label.horizontalAlignment
    property alias elide: label.elide
    // Plain unless told: a row marks search hits in its amount.
    property alias textFormat: label.textFormat

    implicitWidth: label.implicitWidth
    implicitHeight: Math.ceil(metrics.height)
    baselineOffset: Math.round(metrics.ascent)

    FontMetrics {
        id: metrics
        font: label.font
    }
    Text {
        id: label
        width: figures.width
        y: figures.baselineOffset - label.baselineOffset
        textFormat: Text.PlainText
        maximumLineCount: 1
    }
}
