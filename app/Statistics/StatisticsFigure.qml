import QtQuick
import QtQuick.Layouts
import Rizozazez
import Kit

// One headline figure: its title, the amount with its currency code, and a
// line saying what it counts.
ColumnLayout {
    id: figure

    // {title, digits, code, role, detail}
    property var cell: ({})
    property var look: ({})

    readonly property bool glass: Theme.skin === "glass"
    readonly property color ink: Theme.palette[cell.role || "text"]

    spacing: look.figureSpacing || 0

    SectionLabel {
        label: figure.cell.title || ""
    }
    Row {
        objectName: "figureAmount"
        Layout.fillWidth: true
        // Digits then code, read left to right in every language.
        LayoutMirroring.enabled: false
        Text {
            id: digits
            text: figure.cell.digits || ""
            textFormat: Text.PlainText
            font: figure.glass ? Theme.fonts.sans(18, Font.Bold) : Theme.fonts.serifText(22)
            fontSizeMode: Text.HorizontalFit
            minimumPointSize: font.pointSize * 0.7
            color: figure.ink
        }
        Text {
            anchors.baseline: digits.baseline
            text: " " + (figure.cell.code || "")
            textFormat: Text.PlainText
            font: figure.glass ? Theme.fonts.sans(11, Font.Medium) : Theme.fonts.mono(13)
            color: figure.glass ? Theme.palette.textSecondary : figure.ink
        }
    }
    Text {
        objectName: "figureDetail"
        Layout.fillWidth: true
        text: figure.cell.detail || ""
        textFormat: Text.PlainText
        font: Theme.fonts.sans(11)
        color: Theme.palette.textSecondary
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
    }
}
