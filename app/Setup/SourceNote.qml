import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Rizozazez
import Rizozazez.Setup

// A quiet sentence under the form or the choice.
Text {
    id: note

    Layout.fillWidth: true
    textFormat: Text.PlainText
    wrapMode: Text.WordWrap
    horizontalAlignment: Text.AlignLeft
    lineHeightMode: Text.FixedHeight
    lineHeight: Math.ceil(noteMetrics.height + 3)
    font: Theme.fonts.sans(12)
    color: Theme.palette.textSecondary

    FontMetrics {
        id: noteMetrics
        font: Theme.fonts.sans(12)
    }
}
