import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Sign
import Kit
import Rules

// What people see on the page: the signature to place, and the caption
// under it.
ColumnLayout {
    id: section

    required property SignScreenPresenter presenter

    spacing: 10

    SignSectionLabel {
        Layout.fillWidth: true
        title: (Language.code, Texts.l("Visible"))
        note: (Language.code, Texts.l("what people see on the page"))
    }
    SignImagesRow {
        objectName: "signatureImagesRow"
        Layout.fillWidth: true
        presenter: section.presenter
        kind: "signature"
    }
    RulesCheckBox {
        objectName: "signWithCaption"
        Layout.fillWidth: true
        text: (Language.code, Texts.l("Add name, role, date and place under it"))
        checked: section.presenter.withCaption
        onToggled: on => section.presenter.withCaption = on
    }
    ColumnLayout {
        Layout.fillWidth: true
        visible: section.presenter.withCaption
        spacing: 6

        PaperField {
            objectName: "signName"
            Layout.fillWidth: true
            compact: true
            font: Theme.fonts.sans(12.5)
            placeholderText: (Language.code, Texts.l("Name"))
            text: section.presenter.name
            onTextEdited: section.presenter.name = text
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 6

            PaperField {
                objectName: "signRole"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                compact: true
                font: Theme.fonts.sans(12.5)
                placeholderText: (Language.code, Texts.l("Role, e.g. Founder"))
                text: section.presenter.role
                onTextEdited: section.presenter.role = text
            }
            PaperField {
                objectName: "signPlace"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                compact: true
                font: Theme.fonts.sans(12.5)
                placeholderText: (Language.code, Texts.l("Place"))
                text: section.presenter.place
                onTextEdited: section.presenter.place = text
            }
        }
    }
    Text {
        Layout.fillWidth: true
        text: (Language.code, Texts.l("Drag the box on the page to move it; drag its corner to resize."))
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.fonts.sans(12)
        color: Theme.palette.textSecondary
    }
}
