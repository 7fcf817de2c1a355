import QtQuick
import QtQuick.Controls
import Rizozazez

// "Writes in": the language a contact's reminders and other mails are written
// in. `language` is the contact's code, or undefined for the application's
// own language; a choice is handed to `chosen` the same way.
PaperPicker {
    id: picker

    property var language

    signal chosen(var language)

    title: Texts.l("Writes in")
    mono: false
    maxLabelWidth: 0
    options: Language.contactLanguageOptions
    selection: shownSelection()
    ToolTip.text: Texts.l("Reminders and other mails to them are written in this language")
    ToolTip.visible: picker.hovered
    ToolTip.delay: 800
    Accessible.description: Texts.l("Reminders and other mails to them are written in this language")

    function shownSelection() {
        return picker.language === undefined || picker.language === null ? "" : picker.language
    }

    // Choosing writes the picker's selection; it is bound to `language` again
    // so that the picker keeps showing what the caller stores.
    onActivated: value => {
        picker.selection = Qt.binding(shownSelection)
        picker.chosen(value === "" ? undefined : value)
    }
}
