import QtQuick
import QtQuick.Layouts
import Kit
import Rizozazez
import Rizozazez.Mailbox

// The sheet that adds a mailbox: the service, browser sign-in or password,
// the address (and for any other server the server and port), the first day
// of mail to read. The form behind it looks the server up, signs in or
// checks the password, and asks for the sheet to close once it is added.
FocusScope {
    id: sheet
    objectName: "addMailboxSheet"

    // The sheet closed: the window takes it away.
    signal dismissed()

    readonly property AddMailboxForm form: AddMailboxForm {
        model: AppModel
        onCloseRequested: sheet.dismissed()
    }

    width: 600
    // Taller only when a long message or language needs the room.
    height: Math.max(form.sheetHeight, column.implicitHeight + 64)
    Keys.onEscapePressed: form.cancel()
    Keys.onReturnPressed: form.add()
    Keys.onEnterPressed: form.add()

    PopupCard {
        anchors.fill: parent
    }

    ColumnLayout {
        id: column
        x: 32
        y: 32
        width: sheet.width - 64
        height: sheet.height - 64
        spacing: 20

        // Header.
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8

            Kicker {
                label: Texts.l("Add a mailbox · IMAP · read-only")
                size: 11
                tracking: 0
                color: Theme.palette.textSecondary
            }
            Text {
                objectName: "mailboxTitle"
                Layout.fillWidth: true
                Layout.bottomMargin: 14
                text: Texts.l("Where do your invoices arrive?")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.fonts.serif(30)
                color: Theme.palette.text
            }
            Rule {
                Layout.fillWidth: true
            }
        }

        // The services.
        Flow {
            Layout.fillWidth: true
            spacing: 16

            Repeater {
                model: sheet.form.providers

                UnderlineLink {
                    required property var modelData

                    objectName: "provider_" + modelData.id
                    text: modelData.name
                    active: modelData.id === sheet.form.provider
                    onClicked: sheet.form.chooseProvider(modelData.id)
                }
            }
        }

        // Browser sign-in or an app password.
        Flow {
            objectName: "signInRow"
            Layout.fillWidth: true
            visible: sheet.form.signInRow
            spacing: 16

            UnderlineLink {
                objectName: "signInLink"
                visible: sheet.form.signInConfigured
                text: sheet.form.signInLink
                active: sheet.form.signIn
                onClicked: sheet.form.chooseSignIn(true)
            }
            UnderlineLink {
                objectName: "appPasswordLink"
                visible: sheet.form.signInConfigured
                text: Texts.l("App password")
                active: !sheet.form.signIn
                onClicked: sheet.form.chooseSignIn(false)
            }
            Text {
                objectName: "notConfigured"
                width: parent.width
                visible: !sheet.form.signInConfigured
                text: sheet.form.notConfiguredText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.fonts.sans(12)
                color: Theme.palette.textSecondary
            }
        }

        // The fields.
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0

            MailboxFieldRow {
                label: Texts.l("Address")

                PaperField {
                    objectName: "addressField"
                    width: parent.width
                    focus: true
                    font: Theme.fonts.sans(13)
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                    placeholderText: "you@example.com"
                    text: sheet.form.address
                    onTextEdited: sheet.form.address = text
                    onAccepted: sheet.form.add()
                }
            }
            MailboxFieldRow {
                visible: !sheet.form.usesSignIn
                label: sheet.form.passwordLabel

                PaperField {
                    objectName: "passwordField"
                    width: parent.width
                    font: Theme.fonts.sans(13)
                    echoMode: TextInput.Password
                    placeholderText: sheet.form.passwordPlaceholder
                    text: sheet.form.password
                    onTextEdited: sheet.form.password = text
                    onAccepted: sheet.form.add()
                }
            }
            MailboxFieldRow {
                visible: sheet.form.other
                label: Texts.l("Server")

                PaperField {
                    objectName: "serverField"
                    width: parent.width
                    font: Theme.fonts.sans(13)
                    inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhUrlCharactersOnly
                    placeholderText: "imap.example.com"
                    text: sheet.form.host
                    onTextEdited: sheet.form.host = text
                    onAccepted: sheet.form.add()
                }
            }
            MailboxFieldRow {
                visible: sheet.form.other
                label: Texts.l("Port")

                PaperField {
                    objectName: "portField"
                    anchors.left: parent.left
                    width: 120
                    font: Theme.fonts.sans(13)
                    inputMethodHints: Qt.ImhDigitsOnly
                    placeholderText: "993"
                    text: sheet.form.port
                    onTextEdited: sheet.form.port = text
                    onAccepted: sheet.form.add()
                }
            }
            MailboxFieldRow {
                label: Texts.l("Read mail since")

                PaperField {
                    objectName: "sinceField"
                    anchors.left: parent.left
                    width: 140
                    font: Theme.fonts.sans(13)
                    inputMethodHints: Qt.ImhDate
                    placeholderText: sheet.form.sincePlaceholder
                    text: sheet.form.sinceText
                    onEditingFinished: sheet.form.typeSince(text)
                }
            }
        }

        Text {
            objectName: "foundNote"
            Layout.fillWidth: true
            visible: text !== ""
            text: sheet.form.foundNote
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeight: 1.25
            font: Theme.fonts.sans(12)
            color: Theme.palette.textSecondary
        }
        WarningNote {
            objectName: "hostNotice"
            Layout.fillWidth: true
            visible: text !== ""
            text: sheet.form.hostNotice
        }
        Text {
            objectName: "explanation"
            Layout.fillWidth: true
            text: sheet.form.explanation
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeight: 1.25
            font: Theme.fonts.sans(12)
            color: Theme.palette.textSecondary
        }
        Text {
            objectName: "promise"
            Layout.fillWidth: true
            text: Texts.l("Rizozazez Zudur only reads: it never marks, moves or deletes mail. The password goes to this computer's keyring, never to a file.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeight: 1.25
            font: Theme.fonts.sans(12)
            color: Theme.palette.textSecondary
        }
        WarningNote {
            objectName: "errorNote"
            Layout.fillWidth: true
            visible: text !== ""
            text: sheet.form.error
        }
        Item {
            Layout.fillHeight: true
        }

        // Footer.
        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            Text {
                objectName: "progressLine"
                Layout.fillWidth: true
                visible: sheet.form.working
                text: sheet.form.progress
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.fonts.mono(11)
                color: Theme.palette.textSecondary
            }
            Item {
                Layout.fillWidth: true
                visible: !sheet.form.working
            }
            PaperButton {
                objectName: "cancelButton"
                kind: "secondary"
                buttonHeight: 34
                text: Texts.l("Cancel")
                onClicked: sheet.form.cancel()
            }
            PaperButton {
                objectName: "addButton"
                kind: "primary"
                buttonHeight: 34
                enabled: sheet.form.primaryEnabled
                text: sheet.form.primaryLabel
                onClicked: sheet.form.add()
            }
        }
    }
}
