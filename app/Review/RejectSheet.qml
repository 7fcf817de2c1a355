import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Review
import Kit

// Asks why a document leaves the review queue: a one-line reason for its
// history, or "Not a document". Nothing is deleted; the rejection can be
// undone. The reason starts empty each time the sheet opens.
FocusScope {
    id: sheet

    objectName: "rejectSheet"

    required property ReviewSheets sheets

    implicitWidth: 480
    implicitHeight: column.implicitHeight + 56

    Keys.onEscapePressed: sheets.cancelReject()
    Keys.onReturnPressed: sheets.reject(reason.text)
    Keys.onEnterPressed: sheets.reject(reason.text)

    Component.onCompleted: reason.forceActiveFocus()

    PopupCard {
        anchors.fill: parent
    }

    ColumnLayout {
        id: column

        x: 28
        y: 28
        width: sheet.width - 56
        spacing: 14

        Kicker {
            objectName: "rejectKicker"
            label: (Language.code, Texts.l("Reject"))
            size: 11
            tracking: 0
            color: Theme.palette.textSecondary
        }
        Text {
            objectName: "rejectTitle"
            Layout.fillWidth: true
            text: (Language.code, Texts.l("Why reject it?"))
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.fonts.serifText(26)
            color: Theme.palette.text
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "rejectExplanation"
            Layout.fillWidth: true
            text: (Language.code, Texts.l("One line for its history, like “not mine”. It leaves the queue and stays in the store; Ctrl+Z brings it back."))
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.fonts.sans(12.5)
            color: Theme.palette.textSecondary
        }
        PaperField {
            id: reason
            objectName: "rejectReason"
            Layout.fillWidth: true
            tracksFocus: true
            compact: false
            font: Theme.fonts.sans(14)
            placeholderText: (Language.code, Texts.l("Not mine"))
            onAccepted: sheet.sheets.reject(text)
        }
        RowLayout {
            Layout.fillWidth: true

            UnderlineLink {
                objectName: "rejectNotADocument"
                text: (Language.code, Texts.l("Not a document"))
                linkColor: Theme.palette.textSecondary
                onClicked: sheet.sheets.rejectAsNotADocument()
            }
            Item {
                Layout.fillWidth: true
            }
            PaperButton {
                objectName: "rejectCancel"
                kind: "secondary"
                buttonHeight: 34
                text: (Language.code, Texts.l("Cancel"))
                onClicked: sheet.sheets.cancelReject()
            }
            PaperButton {
                objectName: "rejectButton"
                kind: "primary"
                buttonHeight: 34
                text: (Language.code, Texts.l("Reject"))
                onClicked: sheet.sheets.reject(reason.text)
            }
        }
    }
}
