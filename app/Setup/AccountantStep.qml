import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Setup
import Kit

// Who receives the hand-over bundles: recorded as the business's accountant
// on the way to the last step, or skipped.
ColumnLayout {
    id: step

    property QtObject frame
    property alias name: nameField.text
    property alias email: emailField.text

    readonly property AccountantForm form: AccountantForm {
        model: AppModel
    }

    objectName: "accountantStep"
    spacing: 0

    StepHeader {
        kicker: (Language.code, Texts.l("Step 5 · Accountant"))
        title: (Language.code, Texts.l("Who gets the bundle?"))
        text: (Language.code, Texts.l("Used only to address bundles in your mail program. Never contacted by us."))
    }
    FieldRow {
        label: (Language.code, Texts.l("Name"))

        PaperField {
            id: nameField

            objectName: "accountantName"
            focus: true
            tracksFocus: true
            compact: false
            font: Theme.fonts.sans(13)
            placeholderText: (Language.code, Texts.l("e.g. %@", ["Claire Fontaine"]))
        }
    }
    FieldRow {
        label: (Language.code, Texts.l("Email"))

        PaperField {
            id: emailField

            objectName: "accountantEmail"
            tracksFocus: true
            compact: false
            font: Theme.fonts.sans(13)
            placeholderText: "claire@cabinet-fontaine.fr"
            inputMethodHints: Qt.ImhEmailCharactersOnly
        }
    }
    Footer {
        showsBack: true
        secondaryText: (Language.code, Texts.l("Skip"))
        primaryText: (Language.code, Texts.l("Continue"))
        primaryEnabled: step.form.canContinue(step.name, step.email)
        onBack: step.frame.back()
        onSecondary: step.frame.skipAccountant()
        onPrimary: {
            // The step moves on whether or not the accountant was recorded:
            // a failure shows as the model's error.
            step.form.record(step.name, step.email)
            step.frame.next()
        }
    }
}
