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
    // Set when the caption holds a path or a name, which must read exactly
    // as written: the skin's capitals would change what it says.
    property bool kickerKeepsCase: false

    Layout.fillWidth: true
    Layout.bottomMargin: 26
    spacing: 10

    Kicker {
        objectName: "stepKicker"
        Layout.fillWidth: true
        label: header.kicker
        text: header.kickerKeepsCase ? header.kicker : look.text
        size: 11
        tracking: 0
        color: Theme.palette.textSecondary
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
