import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Rules
import Kit

// One action of the rule being edited: what it does, its value where it
// carries one (a category, business, treatment or kind picker, or the tag
// field) and a remove button. Every control writes back to the form at once.
RowLayout {
    id: row

    required property RuleEditorForm form
    required property int index

    readonly property var action: form.actions[index] || ({ key: "", value: "", control: "none" })

    objectName: "actionRow" + index
    spacing: 10

    PaperPicker {
        objectName: "actionType"
        Layout.alignment: Qt.AlignVCenter
        title: (Language.code, Texts.l("Action"))
        options: (Language.code, row.form.actionOptions)
        selection: row.action.key
        onActivated: value => {
            row.form.chooseActionKey(row.index, value)
            selection = Qt.binding(() => row.action.key)
        }
    }
    PaperPicker {
        objectName: "actionCategory"
        visible: row.action.control === "category"
        Layout.alignment: Qt.AlignVCenter
        title: (Language.code, Texts.l("Category"))
        options: row.form.categoryOptions
        selection: row.action.value
        onActivated: value => {
            row.form.setActionValue(row.index, value)
            selection = Qt.binding(() => row.action.value)
        }
    }
    PaperPicker {
        objectName: "actionBusiness"
        visible: row.action.control === "business"
        Layout.alignment: Qt.AlignVCenter
        title: (Language.code, Texts.l("Business"))
        options: row.form.businessOptions
        selection: row.action.value
        onActivated: value => {
            row.form.setActionValue(row.index, value)
            selection = Qt.binding(() => row.action.value)
        }
    }
    PaperPicker {
        objectName: "actionVat"
        visible: row.action.control === "vat"
        Layout.alignment: Qt.AlignVCenter
        title: (Language.code, Texts.l("VAT"))
        options: (Language.code, row.form.vatOptions)
        selection: row.action.value
        onActivated: value => {
            row.form.setActionValue(row.index, value)
            selection = Qt.binding(() => row.action.value)
        }
    }
    PaperPicker {
        objectName: "actionKind"
        visible: row.action.control === "kind"
        Layout.alignment: Qt.AlignVCenter
        title: (Language.code, Texts.l("Kind"))
        options: (Language.code, row.form.kindOptions)
        selection: row.action.value
        onActivated: value => {
            row.form.setActionValue(row.index, value)
            selection = Qt.binding(() => row.action.value)
        }
    }
    PaperField {
        objectName: "actionTag"
        visible: row.action.control === "tag"
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignVCenter
        tracksFocus: true
        compact: true
        font: Theme.fonts.sans(13)
        placeholderText: (Language.code, Texts.l("tag"))
        text: row.action.value
        onTextEdited: row.form.setActionValue(row.index, text)
    }
    Item {
        visible: row.action.control !== "tag"
        Layout.fillWidth: true
    }
    PlainTextButton {
        objectName: "removeAction"
        Layout.alignment: Qt.AlignVCenter
        inset: 4
        enabled: row.form.canRemoveAction
        Accessible.name: (Language.code, Texts.l("Remove action"))
        onClicked: row.form.removeAction(row.index)

        Icon {
            name: "minus-circle"
            size: 15
            color: Theme.palette.textSecondary
        }
    }
}
