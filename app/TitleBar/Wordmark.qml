import QtQuick
import QtQuick.Controls
import Rizozazez

// The title block of the paper skin: the product's name, and under the
// accountant profile a line in capitals saying whose view this is.
Column {
    id: wordmark

    required property QtObject presenter

    spacing: 0

    Text {
        text: "Rizozazez Zudur"
        textFormat: Text.PlainText
        font: Theme.fonts.serifText(20)
        color: Theme.palette.text
        maximumLineCount: 1
    }
    Text {
        id: accountant
        objectName: "wordmarkLine"
        visible: text.length > 0
        // Set as a kicker: spaced capitals in the monospaced face for Latin
        // text, the proportional face without spacing for Arabic, whose
        // letters spacing would pull apart.
        readonly property var look: Looks.kicker(Theme.skin, wordmark.presenter.wordmarkLine, 9,
                                                 0.8)
        text: look.text
        textFormat: Text.PlainText
        font: look.font
        color: Theme.palette.accent
        maximumLineCount: 1
        ToolTip.visible: help.hovered
        ToolTip.delay: 800
        ToolTip.text: Texts.l("Opened as the accountant on this computer: sources and the business's settings stay the owner's")

        HoverHandler {
            id: help
        }
    }
}
