import QtQuick
import QtQuick.Controls
import Rizozazez
import Rizozazez.Review
import Kit
import Overlays

// Offers to turn repeated corrections into a vendor default or a rule: the
// question, the button that takes it, the two refusals and a close button
// that only puts it away. The question wraps within the bar's widest width
// and is cut after two lines; the controls keep their size.
ToastNote {
    id: bar

    objectName: "suggestionBar"

    // The bar's own ground takes its clicks: they do not fall through to
    // the list behind it.
    MouseArea {
        parent: bar
        z: -1
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
    }

    required property ReviewBars bars
    // The widest the whole bar may be.
    property real maxWidth: bars.suggestionMaxWidth

    readonly property real controlsWidth: accept.implicitWidth + notFor.implicitWidth
                                          + stop.implicitWidth + close.implicitWidth
                                          + 4 * controls.spacing

    Row {
        id: controls

        spacing: 14

        Text {
            id: question

            objectName: "suggestionText"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(implicitWidth,
                                        bar.maxWidth - 2 * bar.chrome.paddingH - bar.controlsWidth))
            text: (Language.code, bar.bars.suggestionText)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font: Theme.fonts.sans(13, Font.Normal)
            color: Theme.palette.onInverse
        }
        PaperButton {
            id: accept

            objectName: "suggestionAccept"
            anchors.verticalCenter: parent.verticalCenter
            kind: "accent"
            buttonHeight: 28
            text: (Language.code, bar.bars.acceptTitle)
            onClicked: bar.bars.acceptSuggestion()
        }
        UnderlineLink {
            id: notFor

            objectName: "suggestionNotFor"
            anchors.verticalCenter: parent.verticalCenter
            text: (Language.code, bar.bars.notForTitle)
            linkColor: Theme.palette.onInverse
            onClicked: bar.bars.notForSuggestion()
        }
        UnderlineLink {
            id: stop

            objectName: "suggestionStop"
            anchors.verticalCenter: parent.verticalCenter
            text: (Language.code, Texts.l("Don't suggest rules"))
            linkColor: Theme.palette.onInverse
            onClicked: bar.bars.stopSuggesting()
        }
        PlainTextButton {
            id: close

            objectName: "suggestionClose"
            anchors.verticalCenter: parent.verticalCenter
            inset: 4
            Accessible.name: (Language.code, Texts.l("Not now"))
            ToolTip.visible: hovered
            ToolTip.delay: 800
            ToolTip.text: (Language.code, Texts.l("Not now"))
            onClicked: bar.bars.closeSuggestion()

            Icon {
                name: "xmark"
                size: 10
                color: Theme.palette.onInverse
            }
        }
    }
}
