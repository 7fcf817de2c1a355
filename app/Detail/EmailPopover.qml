import QtQuick
import QtQuick.Controls
import Rizozazez
import Rizozazez.Detail
import Kit

// The mail a document came in: who sent it, when, the subject, recipients,
// mailbox and attachments, with the ways back to the message. Shown under
// the link that opens it; the message itself is never fetched from here.
Popup {
    id: popover

    property string documentID
    // The mail, read through the model.
    readonly property alias email: source
    // The last "Open in mail program" did not open the message.
    property bool couldntOpen: false

    // Opens above the link when the window has no room for it below.
    property bool above: false
    y: above ? -height - 4 : (parent ? parent.height + 4 : 0)
    // Its edge a little outside the link's, so the card covers the bar beneath.
    x: parent && parent.LayoutMirroring.enabled ? parent.width - width + 4 : -4
    width: 380
    padding: 16
    modal: false
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
    onAboutToShow: {
        couldntOpen = false
        if (parent && parent.Window.window) {
            const bottom = parent.mapToItem(null, 0, parent.height).y
            above = bottom + 4 + implicitHeight > parent.Window.height
        }
    }

    SourceEmail {
        id: source
        model: AppModel
        documentID: popover.documentID
    }

    background: PopupCard {}

    // The labels' column is as wide as its widest label.
    readonly property real labelWidth: {
        let widest = 0
        for (const line of source.rows)
            widest = Math.max(widest, labelMetrics.advanceWidth(line.label))
        return Math.ceil(widest)
    }

    FontMetrics {
        id: labelMetrics
        font: Theme.fonts.sans(12.5)
    }

    contentItem: Column {
        spacing: 10

        SectionLabel {
            label: Texts.l("Email")
        }

        Column {
            id: lines
            objectName: "emailRows"
            width: popover.availableWidth
            spacing: 4

            Repeater {
                model: source.rows
                delegate: Row {
                    required property var modelData
                    width: lines.width
                    spacing: 12

                    Text {
                        width: popover.labelWidth
                        text: modelData.label
                        font: Theme.fonts.sans(12.5)
                        color: Theme.palette.textSecondary
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                    }
                    // Selectable, at most two lines.
                    TextEdit {
                        width: lines.width - popover.labelWidth - 12
                        height: Math.min(contentHeight, labelMetrics.lineSpacing * 2)
                        clip: true
                        text: modelData.value
                        font: Theme.fonts.sans(12.5)
                        color: Theme.palette.text
                        textFormat: TextEdit.PlainText
                        horizontalAlignment: TextEdit.AlignLeft
                        wrapMode: TextEdit.Wrap
                        readOnly: true
                        selectByMouse: true
                        Accessible.name: modelData.label + " " + modelData.value
                    }
                }
            }
        }

        Text {
            objectName: "emailFallback"
            width: popover.availableWidth
            visible: popover.couldntOpen
            text: source.fallback
            font: Theme.fonts.sans(12)
            color: Theme.palette.check
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }

        // The link goes under the button when a language makes them too wide.
        Flow {
            width: popover.availableWidth
            spacing: 12

            PaperButton {
                id: openButton
                objectName: "openInMail"
                kind: "primary"
                buttonHeight: 34
                text: Texts.l("Open in mail program")
                enabled: source.canOpen
                onClicked: popover.couldntOpen = !source.openInMail()
            }
            // On the button's line, centred beside it.
            Item {
                visible: source.canSearch
                width: searchLink.width
                height: openButton.height

                UnderlineLink {
                    id: searchLink
                    objectName: "searchSender"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, popover.availableWidth)
                    text: Texts.l("Search mailbox for sender")
                    onClicked: source.searchSender()
                }
            }
        }
    }
}
