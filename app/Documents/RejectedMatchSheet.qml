import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Documents
import Kit
import Detail

// Says that an added file is a document turned away before (rejected,
// merged into another, or voided) and offers the ways back: keep it rejected
// (Return), open the document it was merged into, undo that merge, or put it
// back in review. Every button closes the sheet first. The match is the
// model's; a new one arriving while the sheet shows takes its place.
FocusScope {
    id: sheet

    objectName: "rejectedMatchSheet"

    readonly property RejectedMatchPresenter match: RejectedMatchPresenter {
        model: AppModel
    }

    // The sheet closed without a button: the window takes it away.
    signal dismissed()

    implicitWidth: 560
    implicitHeight: Math.max(560, column.implicitHeight + 40)

    Keys.onEscapePressed: sheet.dismissed()
    Keys.onReturnPressed: sheet.match.press(0)
    Keys.onEnterPressed: sheet.match.press(0)

    PopupCard {
        anchors.fill: parent
    }

    ColumnLayout {
        id: column

        x: 20
        y: 20
        width: sheet.width - 40
        // Centred in the sheet when it needs less room; the preview takes
        // what room there is.
        height: sheet.match.previewDocumentID !== "" ? sheet.height - 40 : implicitHeight
        anchors.verticalCenter: sheet.match.previewDocumentID !== "" ? undefined : parent.verticalCenter
        spacing: 14

        Text {
            objectName: "rejectedTitle"
            Layout.fillWidth: true
            text: Texts.l("Already rejected")
            textFormat: Text.PlainText
            font: Theme.fonts.serifText(26)
            color: Theme.palette.text
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "rejectedLabel"
            Layout.fillWidth: true
            text: (Language.code, sheet.match.label)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.fonts.sans(13)
            color: Theme.palette.textSecondary
        }
        Rectangle {
            objectName: "rejectedPreview"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 260
            visible: sheet.match.previewDocumentID !== ""
            radius: 4
            color: Theme.palette.card
            clip: true
            border.width: 1
            border.color: Theme.palette.rule

            OriginalPreview {
                anchors.fill: parent
                anchors.margins: 1
                documentID: sheet.match.previewDocumentID
            }
        }
        Text {
            objectName: "rejectedSentence"
            Layout.fillWidth: true
            text: (Language.code, sheet.match.sentence)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.fonts.sans(13)
            color: Theme.palette.textSecondary
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            // Buttons in a row, not a layout: they come and go with the match shown.
            Row {
                spacing: 10
                visible: matchButtons.count > 0

                Repeater {
                    id: matchButtons
                    model: (Language.code, sheet.match.buttons)

                    Loader {
                        required property var modelData

                        // Centred on the row on whole pixels, as a layout stood its
                        // buttons and links.
                        y: parent ? Math.round((parent.height - height) / 2) : 0
                        width: Math.ceil(implicitWidth)
                        height: Math.ceil(implicitHeight)
                        sourceComponent: modelData.style === "link" ? link : button
                    }
                }
            }
            Item {
                Layout.fillWidth: true
            }
        }
    }

    Component {
        id: button

        PaperButton {
            readonly property var data: parent ? parent.modelData : ({})

            objectName: "rejectedButton" + data.action
            kind: data.style === "primary" ? "primary" : "secondary"
            buttonHeight: 34
            text: data.title || ""
            onClicked: sheet.match.press(data.action)
        }
    }
    Component {
        id: link

        UnderlineLink {
            readonly property var data: parent ? parent.modelData : ({})

            objectName: "rejectedLink" + data.action
            text: data.title || ""
            onClicked: sheet.match.press(data.action)
        }
    }
}
