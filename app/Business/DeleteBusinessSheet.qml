import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Business
import Kit

// The sheet that deletes a business once its exact name is typed. Return in
// the field does nothing: only the button deletes. A refusal stays shown
// until the next try, with the typed name kept.
FocusScope {
    id: sheet

    objectName: "deleteBusinessSheet"

    // The business to delete: { id, name }, as it was when the sheet opened.
    property var business

    signal dismissed()

    readonly property DeleteBusinessForm form: DeleteBusinessForm {
        model: AppModel
        businessID: sheet.business ? sheet.business.id : ""
        businessName: sheet.business ? sheet.business.name : ""
    }
    readonly property string name: business ? business.name : ""

    implicitWidth: 500
    implicitHeight: column.implicitHeight + 56
    width: implicitWidth
    height: implicitHeight

    Keys.onEscapePressed: sheet.dismissed()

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
            label: (Language.code, Texts.l("Delete a business"))
            size: 11
            tracking: 0
            color: Theme.palette.danger
        }
        Text {
            objectName: "deleteBusinessTitle"
            Layout.fillWidth: true
            text: (Language.code, Texts.l("Delete %@?", [sheet.name]))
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
            text: (Language.code, Texts.l("Its mailboxes and folders are removed from Rizozazez Zudur (the mail and the folders themselves aren't touched). Its documents leave every list, and their files go to the store's trash for 30 days, except the ones another business also has. Its history stays in the store."))
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            lineHeightMode: Text.FixedHeight
            lineHeight: font.pixelSize > 0 ? font.pixelSize + 6 : 18
            font: Theme.fonts.sans(12.5)
            color: Theme.palette.textSecondary
        }
        PaperField {
            objectName: "confirmNameField"
            Layout.fillWidth: true
            focus: true
            tracksFocus: true
            compact: false
            font: Theme.fonts.sans(14)
            placeholderText: (Language.code, Texts.l("Type %@ to confirm", [sheet.name]))
            text: sheet.form.typed
            onTextEdited: sheet.form.typed = text
            Keys.onReturnPressed: event => event.accepted = true
            Keys.onEnterPressed: event => event.accepted = true
        }
        Text {
            objectName: "deleteBusinessProblem"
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
                objectName: "deleteBusinessCancel"
                kind: "secondary"
                buttonHeight: 34
                text: (Language.code, Texts.l("Cancel"))
                onClicked: sheet.dismissed()
            }
            PaperButton {
                objectName: "deleteBusinessConfirm"
                kind: "primary"
                buttonHeight: 34
                enabled: sheet.form.canDelete
                text: (Language.code, Texts.l("Delete %@", [sheet.name]))
                onClicked: {
                    if (sheet.form.deleteNow())
                        sheet.dismissed()
                }
            }
        }
    }
}
