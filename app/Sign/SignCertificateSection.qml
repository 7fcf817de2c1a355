import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Sign
import Kit

// What makes the copy provable: a certificate signature with one of the
// store's certificates, a new one made here, one from a provider, or none;
// then the level the copy gets and the certification lock.
ColumnLayout {
    id: section

    required property SignScreenPresenter presenter
    signal settingsRequested()

    spacing: 10

    SignSectionLabel {
        Layout.fillWidth: true
        title: (Language.code, Texts.l("Invisible"))
        note: (Language.code, Texts.l("what makes it provable"))
    }
    Rectangle {
        objectName: "signCertificateChoices"
        Layout.fillWidth: true
        implicitHeight: choices.implicitHeight
        radius: Theme.skin === "glass" ? 8 : 3
        color: Theme.skin === "glass" ? Theme.palette.card : "transparent"
        border.width: 1
        border.color: Theme.skin === "glass" ? Theme.palette.edge : Theme.palette.edgeStrong

        Column {
            id: choices
            width: parent.width

            Repeater {
                model: section.presenter.certificateRows

                Column {
                    required property var modelData
                    width: choices.width

                    SignChoiceRow {
                        objectName: "certificateRow"
                        selected: modelData.selected
                        title: modelData.title
                        note: modelData.note
                        onClicked: section.presenter.certificateID = modelData.id
                    }
                    Rule {
                        width: parent.width
                        color: Theme.palette.rule
                    }
                }
            }
            SignChoiceRow {
                objectName: "makeCertificateRow"
                visible: section.presenter.offersMakeCertificate
                title: (Language.code, section.presenter.makeCertificateTitle)
                note: (Language.code, Texts.l("Made on this computer, kept in its keyring. Anyone can then check the signed copy hasn't changed."))
                onClicked: section.presenter.makeCertificate()
            }
            Rule {
                width: parent.width
                visible: section.presenter.offersMakeCertificate
                color: Theme.palette.rule
            }
            SignChoiceRow {
                objectName: "providerCertificateRow"
                title: (Language.code, Texts.l("A certificate from a provider"))
                note: (Language.code, Texts.l("Import a .p12 from Barid eSign or a European trust-service provider. Whether a signature made with it has a particular legal standing depends on the certificate, its issuer and your jurisdiction — not on Rizozazez Zudur."))
                onClicked: section.presenter.importing = true
            }
            Rule {
                width: parent.width
                visible: !section.presenter.signingOver
                color: Theme.palette.rule
            }
            SignChoiceRow {
                objectName: "noCertificateRow"
                visible: !section.presenter.signingOver
                selected: section.presenter.certificateID === ""
                title: (Language.code, Texts.l("No certificate signature"))
                note: (Language.code, Texts.l("Only what people see on the page."))
                onClicked: section.presenter.certificateID = ""
            }
        }
    }
    Text {
        objectName: "signCertificateProblem"
        Layout.fillWidth: true
        visible: text !== ""
        text: section.presenter.problem
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.fonts.sans(12)
        color: Theme.palette.danger
    }
    RowLayout {
        objectName: "signLevelLine"
        Layout.fillWidth: true
        visible: section.presenter.certificateID !== ""
        spacing: 10

        Text {
            text: (Language.code, Texts.l("Level"))
            textFormat: Text.PlainText
            font: Theme.fonts.sans(13)
            color: Theme.palette.textSecondary
        }
        Text {
            objectName: "signLevel"
            Layout.fillWidth: true
            text: (Language.code, section.presenter.levelText)
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Theme.fonts.mono(11)
            color: Theme.palette.text
        }
        UnderlineLink {
            objectName: "signNetworkSettings"
            active: true
            font: Theme.fonts.sans(11)
            text: (Language.code, Texts.l("Network settings"))
            onClicked: section.settingsRequested()
        }
    }
    Text {
        objectName: "signLevelNote"
        Layout.fillWidth: true
        visible: section.presenter.certificateID !== "" && text.length > 0
        text: (Language.code, section.presenter.levelNote)
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        lineHeightMode: Text.FixedHeight
        lineHeight: 14
        font: Theme.fonts.sans(11)
        color: Theme.palette.textSecondary
    }
    PaperPicker {
        objectName: "signLockPicker"
        Layout.fillWidth: true
        visible: section.presenter.certificateID !== "" && !section.presenter.signingOver
        title: (Language.code, Texts.l("Lock"))
        selection: section.presenter.lock
        options: (Language.code, section.presenter.lockOptions.map(o => ({ value: o.value, label: o.title })))
        maxLabelWidth: 300
        onActivated: value => section.presenter.lock = value
    }
    Text {
        objectName: "signOverNote"
        Layout.fillWidth: true
        visible: section.presenter.signingOver
        text: (Language.code, Texts.l("The signatures already in this copy stay valid: yours is added after them, and the copy isn't locked again."))
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        lineHeightMode: Text.FixedHeight
        lineHeight: 17
        font: Theme.fonts.sans(12)
        color: Theme.palette.textSecondary
    }
}
