import QtQuick
import QtQuick.Layouts
import Rizozazez
import Kit

// The top of every setup step: a small caption, the title in the serif face
// and, when given, a line of explanation. The texts arrive translated.
ColumnLayout {
    id: header

    property string kicker
    property string title
    property string text
    // Drawn after the caption as written, not in the skin's capitals, and
    // left to right in every language: a folder, whose letters matter.
    property string kickerDetail

    Layout.fillWidth: true
    Layout.bottomMargin: 26
    spacing: 10

    RowLayout {
        Layout.fillWidth: true
        spacing: 4

        Kicker {
            id: kickerText

            objectName: "stepKicker"
            label: header.kicker
            size: 11
            tracking: 0
            color: Theme.palette.textSecondary
        }
        Text {
            objectName: "stepKickerDetail"
            Layout.fillWidth: true
            visible: header.kickerDetail.length > 0
            text: "\u202a" + header.kickerDetail + "\u202c"
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            horizontalAlignment: Text.AlignLeft
            font: kickerText.font
            color: Theme.palette.textSecondary
            Accessible.name: text
        }
        Item {
            Layout.fillWidth: true
            visible: header.kickerDetail.length === 0
        }
    }
    Text {
        objectName: "stepTitle"
        Layout.fillWidth: true
        text: header.title
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignLeft
        font: Theme.fonts.serifText(40)
        color: Theme.palette.text
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Text {
        objectName: "stepText"
        Layout.fillWidth: true
        visible: header.text.length > 0
        text: header.text
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignLeft
        lineHeightMode: Text.FixedHeight
        lineHeight: Math.ceil(textMetrics.height + 3)
        font: Theme.fonts.sans(13)
        color: Theme.palette.textSecondary

        FontMetrics {
            id: textMetrics
            font: Theme.fonts.sans(13)
        }
    }
}
