import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Rules
import Kit

// One condition of the rule being edited: its type, its value (a kind
// picker or a text field) and a remove button. It holds nothing itself:
// every control reads the form's condition at `index` and writes a whole
// new condition back on every change. A picker's choice writes its own
// selection, so each one is bound to the rule again after choosing.
RowLayout {
    id: row

    required property RuleEditorForm form
    required property int index

    readonly property var condition: form.conditions[index] || ({ key: "", text: "", placeholder: "" })
    readonly property bool isKind: condition.key === "kind"

    objectName: "conditionRow" + index
    spacing: 10

    PaperPicker {
        objectName: "conditionType"
        Layout.alignment: Qt.AlignVCenter
        title: (Language.code, Texts.l("Condition"))
        options: (Language.code, row.form.conditionOptions)
        selection: row.condition.key
        onActivated: value => {
            row.form.chooseConditionKey(row.index, value)
            selection = Qt.binding(() => row.condition.key)
        }
    }
    PaperPicker {
        objectName: "conditionKind"
        visible: row.isKind
        Layout.alignment: Qt.AlignVCenter
        title: (Language.code, Texts.l("Kind"))
        options: (Language.code, row.form.kindOptions)
        selection: row.condition.text
        onActivated: value => {
            row.form.setConditionText(row.index, value)
            selection = Qt.binding(() => row.condition.text)
        }
    }
    Item {
        visible: row.isKind
        Layout.fillWidth: true
    }
    PaperField {
        objectName: "conditionText"
        visible: !row.isKind
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignVCenter
        tracksFocus: true
        compact: true
        font: Theme.fonts.sans(13)
        placeholderText: row.condition.placeholder
        text: row.condition.text
        onTextEdited: row.form.setConditionText(row.index, text)
    }
    PlainTextButton {
        objectName: "removeCondition"
        Layout.alignment: Qt.AlignVCenter
        inset: 4
        enabled: row.form.canRemoveCondition
        Accessible.name: (Language.code, Texts.l("Remove condition"))
        onClicked: row.form.removeCondition(row.index)

        Icon {
            name: "minus-circle"
            size: 15
            color: Theme.palette.textSecondary
        }
    }
}
