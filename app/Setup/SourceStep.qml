import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Rizozazez
import Rizozazez.Setup
import Kit
import Settings

// Where the invoices arrive: a mailbox or a watched folder. The mailbox form
// recognises the provider from the address; once the mailbox is added the
// step asks how far back the first scan reads, with counts from the server.
ColumnLayout {
    id: step

    property QtObject frame
    readonly property alias form: form

    objectName: "sourceStep"
    spacing: 0

    SourceStepForm {
        id: form
        model: AppModel
        onGoBack: step.frame.back()
        onGoNext: step.frame.next()
    }

    StepHeader {
        kicker: (Language.code, Texts.l("Step 3 · First source"))
        title: (Language.code, Texts.l("Where do your invoices arrive?"))
        text: (Language.code, Texts.l("Rizozazez Zudur only reads: it never marks, moves or deletes mail, and never changes your folders."))
    }

    // The two tiles.
    RowLayout {
        objectName: "sourceTiles"
        Layout.fillWidth: true
        visible: form.mode === "tiles"
        spacing: 14

        SourceTile {
            objectName: "mailboxTile"
            text: (Language.code, Texts.l("A mailbox"))
            body: (Language.code, Texts.l("Gmail, iCloud, Fastmail or any IMAP server. Attachments and receipt emails."))
            onClicked: {
                form.chooseMailbox()
                addressField.forceActiveFocus()
            }
        }
        SourceTile {
            objectName: "folderTile"
            text: (Language.code, Texts.l("A folder of PDFs"))
            body: (Language.code, Texts.l("A scanner's folder, or wherever your invoices are saved. Watched from now on."))
            onClicked: form.chooseFolder()
        }
    }

    // The mailbox form.
    ColumnLayout {
        objectName: "mailboxForm"
        Layout.fillWidth: true
        visible: form.mode === "mailbox"
        spacing: 0

        FieldRow {
            label: (Language.code, Texts.l("Email address"))

            PaperField {
                id: addressField

                objectName: "addressField"
                font: Theme.fonts.sans(13)
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                placeholderText: "you@example.com"
                text: form.address
                onTextEdited: form.address = text
            }
        }
        Flow {
            objectName: "signInRow"
            Layout.fillWidth: true
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            visible: form.signInLinks
            spacing: 16

            UnderlineLink {
                objectName: "signInLink"
                text: (Language.code, form.signInLink)
                active: form.signIn
                onClicked: form.chooseSignIn(true)
            }
            UnderlineLink {
                objectName: "appPasswordLink"
                text: (Language.code, Texts.l("App password"))
                active: !form.signIn
                onClicked: form.chooseSignIn(false)
            }
        }
        FieldRow {
            objectName: "passwordRow"
            visible: !form.usesSignIn
            label: (Language.code, form.passwordLabel)

            PaperField {
                objectName: "passwordField"
                font: Theme.fonts.sans(13)
                echoMode: TextInput.Password
                text: form.password
                onTextEdited: form.password = text
            }
        }
        FieldRow {
            objectName: "serverRow"
            visible: form.generic
            label: (Language.code, Texts.l("Mail server"))

            PaperField {
                objectName: "serverField"
                font: Theme.fonts.sans(13)
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhUrlCharactersOnly
                placeholderText: form.serverPlaceholder
                text: form.host
                onTextEdited: form.host = text
            }
        }
        SourceNote {
            objectName: "explanation"
            Layout.topMargin: 14
            visible: text.length > 0
            text: (Language.code, form.explanation)
        }
        SourceNote {
            objectName: "exchangerNote"
            Layout.topMargin: 6
            visible: text.length > 0
            text: (Language.code, form.exchangerNote)
        }
        WarningNote {
            objectName: "notConfigured"
            Layout.fillWidth: true
            Layout.topMargin: 14
            visible: text.length > 0
            text: (Language.code, form.notConfigured)
        }
        WarningNote {
            objectName: "hostNotice"
            Layout.fillWidth: true
            Layout.topMargin: 14
            visible: text.length > 0
            text: (Language.code, form.hostNotice)
        }
        WarningNote {
            objectName: "addError"
            Layout.fillWidth: true
            Layout.topMargin: 14
            visible: text.length > 0
            text: form.error
        }
    }

    // How far back the first scan reads.
    ColumnLayout {
        objectName: "sinceChoice"
        Layout.fillWidth: true
        visible: form.mode === "since"
        spacing: 0

        Text {
            objectName: "connectedText"
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            visible: text.length > 0
            text: (Language.code, form.connectedText)
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
            font: Theme.fonts.sans(13)
            color: Theme.palette.text
        }
        FieldRow {
            label: (Language.code, Texts.l("Read mail from"))

            PaperPicker {
                objectName: "sincePicker"
                title: (Language.code, Texts.l("Read mail from"))
                options: (Language.code, form.sinceOptions)
                selection: form.since
                onActivated: value => form.since = value
            }
        }
        SourceNote {
            objectName: "sinceNote"
            Layout.topMargin: 14
            text: (Language.code, form.sinceNote)
        }
        SourceNote {
            objectName: "hoursWarning"
            Layout.topMargin: 6
            visible: form.warnsOfHours
            text: (Language.code, Texts.l("This may take a few hours; the newest documents appear first. You can keep working."))
        }
    }

    Footer {
        objectName: "sourceFooter"
        visible: form.mode !== "since"
        showsBack: true
        secondaryText: (Language.code, Texts.l("I'll do this later"))
        primaryText: (Language.code, form.primaryText)
        primaryEnabled: form.primaryEnabled
        onBack: form.back()
        onSecondary: step.frame.later()
        onPrimary: form.primary()
    }
    Footer {
        objectName: "sinceFooter"
        visible: form.mode === "since"
        primaryText: (Language.code, Texts.l("Start the scan"))
        onPrimary: form.startScan()
    }
}
