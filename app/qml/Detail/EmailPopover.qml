import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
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
    // The last "Open in Mail" did not open the message.
    property bool couldntOpen: false

    // Opens above the link when the window has no room for it below.
    property bool above: false
    y: above ? -height - 4 : (parent ? parent.height + 4 : 0)
    x: parent && parent.LayoutMirroring.enabled ? parent.width - width : 0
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

    contentItem: ColumnLayout {
        spacing: 10

        SectionLabel {
            label: Texts.l("Email")
        }

        GridLayout {
            objectName: "emailRows"
            Layout.fillWidth: true
            columns: 2
            columnSpacing: 12
            rowSpacing: 4

            Repeater {
                model: source.rows
                delegate: Text {
                    required property var modelData
                    required property int index
                    Layout.row: index
                    Layout.column: 0
                    Layout.alignment: Qt.AlignTop
                    text: modelData.label
                    font: Theme.fonts.sans(12.5)
                    color: Theme.palette.textSecondary
                    textFormat: Text.PlainText
                }
            }
            Repeater {
                model: source.rows
                delegate: TextEdit {
                    required property var modelData
                    required property int index
                    Layout.row: index
                    Layout.column: 1
                    Layout.fillWidth: true
                    // At most two lines; the rest stays selectable.
                    Layout.maximumHeight: metrics.lineSpacing * 2
                    FontMetrics {
                        id: metrics
                        font: Theme.fonts.sans(12.5)
                    }
                    text: modelData.value
                    font: Theme.fonts.sans(12.5)
                    color: Theme.palette.text
                    textFormat: TextEdit.PlainText
                    // Beside its label in either direction, whatever the text.
                    horizontalAlignment: TextEdit.AlignLeft
                    wrapMode: TextEdit.Wrap
                    readOnly: true
                    selectByMouse: true
                    clip: true
                    Accessible.name: modelData.label + " " + modelData.value
                }
            }
        }

        Text {
            objectName: "emailFallback"
            Layout.fillWidth: true
            visible: popover.couldntOpen
            text: source.fallback
            font: Theme.fonts.sans(12)
            color: Theme.palette.check
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }

        RowLayout {
            spacing: 12

            PaperButton {
                objectName: "openInMail"
                kind: "primary"
                buttonHeight: 34
                text: Texts.l("Open in Mail")
                enabled: source.canOpen
                onClicked: popover.couldntOpen = !source.openInMail()
            }
            UnderlineLink {
                objectName: "searchSender"
                visible: source.canSearch
                text: Texts.l("Search mailbox for sender")
                onClicked: source.searchSender()
            }
        }
    }
}
