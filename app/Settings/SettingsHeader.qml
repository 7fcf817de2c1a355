import QtQuick
import QtQuick.Layouts
import Rizozazez

// A settings pane's title and its one explanatory paragraph, with the words
// of the settings search marked. Callers hand in texts already localized.
ColumnLayout {
    id: header

    property string title
    property string text

    objectName: "settingsHeader"
    spacing: 8

    Text {
        objectName: "settingsHeaderTitle"
        Layout.fillWidth: true
        text: SettingsHighlight.terms, SettingsHighlight.marked(header.title, "" + Theme.palette.checkGround,
                                       "" + Theme.palette.text)
        textFormat: Text.StyledText
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
        font: Theme.fonts.serifText(28)
        color: Theme.palette.text
        Accessible.role: Accessible.Heading
        Accessible.name: header.title
    }
    Text {
        objectName: "settingsHeaderText"
        Layout.fillWidth: true
        Layout.bottomMargin: 18
        text: SettingsHighlight.terms, SettingsHighlight.marked(header.text, "" + Theme.palette.checkGround,
                                       "" + Theme.palette.text)
        textFormat: Text.StyledText
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
        lineHeightMode: Text.FixedHeight
        lineHeight: Math.ceil(fontMetrics.height + 3)
        font: Theme.fonts.sans(12.5)
        color: Theme.palette.textSecondary
        Accessible.name: header.text

        FontMetrics {
            id: fontMetrics

            font: Theme.fonts.sans(12.5)
        }
    }
}
