import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.SignSheets
import Kit

// The sheet that imports a provider's certificate file with its password.
// The password goes once to the import and is kept nowhere; a refusal keeps
// the sheet open with the reason under the input row.
FocusScope {
    id: sheet

    objectName: "importCertificateSheet"

    signal dismissed()
    // After a successful import, just before the sheet closes: the first
    // imported certificate the store lists.
    signal imported(string certificateID)

    readonly property ImportCertificateForm form: ImportCertificateForm {
        model: AppModel
        onImported: id => sheet.imported(id)
    }

    function importNow() {
        if (form.importNow(password.text))
            sheet.dismissed()
    }

    implicitWidth: 540
    implicitHeight: column.implicitHeight + 56
    width: implicitWidth
    height: implicitHeight

    Keys.onEscapePressed: sheet.dismissed()
    Keys.onReturnPressed: if (form.hasFile) sheet.importNow()
    Keys.onEnterPressed: if (form.hasFile) sheet.importNow()

    PopupCard {
        anchors.fill: parent
    }

    ColumnLayout {
        id: column

        x: 28
        y: 28
        width: sheet.width - 56
        spacing: 16

        Kicker {
            label: (Language.code, Texts.l("Certificate from a provider"))
            size: 11
            tracking: 0
            color: Theme.palette.textSecondary
        }
        Text {
            objectName: "importCertificateTitle"
            Layout.fillWidth: true
            text: (Language.code, Texts.l("Import your .p12"))
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            font: Theme.fonts.serifText(26)
            color: Theme.palette.text
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            Layout.fillWidth: true
            text: (Language.code, Texts.l("The file your provider issued with your key (Barid eSign, or a European trust-service provider), and its password. The password opens it once; Rizozazez Zudur doesn't keep it. This computer's keyring keeps the key."))
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            lineHeightMode: Text.FixedHeight
            lineHeight: Math.ceil(font.pixelSize * 1.25) + 3
            font: Theme.fonts.sans(12.5)
            color: Theme.palette.text
        }
        WarningNote {
            Layout.fillWidth: true
            text: (Language.code, Texts.l("Whether a signature made with this certificate has a particular legal standing depends on the certificate, its issuer and your jurisdiction — not on Rizozazez Zudur. A certificate kept in a file on a computer gives an advanced electronic signature at most; Rizozazez Zudur makes a structurally valid PAdES signature and validators decide trust from the certificate's chain."))
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            PaperButton {
                objectName: "chooseCertificateFile"
                Layout.alignment: Qt.AlignVCenter
                Layout.maximumWidth: column.width - 230
                kind: "secondary"
                buttonHeight: 30
                text: sheet.form.hasFile ? sheet.form.fileName
                                         : (Language.code, Texts.l("Choose the file…"))
                onClicked: sheet.form.choose()
            }
            PaperField {
                id: password

                objectName: "certificatePassword"
                Layout.alignment: Qt.AlignVCenter
                Layout.preferredWidth: 220
                focus: true
                echoMode: TextInput.Password
                placeholderText: (Language.code, Texts.l("Password"))
                onAccepted: sheet.importNow()
            }
            Item {
                Layout.fillWidth: true
            }
        }
        Text {
            objectName: "importCertificateProblem"
            visible: sheet.form.problem !== ""
            Layout.fillWidth: true
            text: sheet.form.problem
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            font: Theme.fonts.sans(12)
            color: Theme.palette.check
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            Item {
                Layout.fillWidth: true
            }
            PaperButton {
                objectName: "importCertificateCancel"
                kind: "secondary"
                buttonHeight: 34
                text: (Language.code, Texts.l("Cancel"))
                onClicked: sheet.dismissed()
            }
            PaperButton {
                objectName: "importCertificateConfirm"
                kind: "primary"
                buttonHeight: 34
                enabled: sheet.form.hasFile
                text: (Language.code, Texts.l("Import"))
                onClicked: sheet.importNow()
            }
        }
    }
}
