import QtQuick
import Kit
import Rizozazez
import Rizozazez.Email

// The template one contact receives for one template key: "the usual one"
// or one of the key's templates. The embedding view passes the contact's
// stored choice again after the model reloads.
PaperPicker {
    id: picker
    objectName: "contactTemplatePicker"

    property string contactID
    // The contact's stored template id; empty for none.
    property string templateID
    // "document", "bundle", "reminder" or "support".
    property string key

    readonly property ContactTemplateChoice choice: ContactTemplateChoice {
        model: AppModel
        contactID: picker.contactID
        templateID: picker.templateID
        key: picker.key
    }

    title: (Language.code, Texts.l("Template"))
    options: (Language.code, choice.options)
    selection: choice.selection
    onActivated: value => choice.choose(value)
}
