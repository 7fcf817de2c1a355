import QtQuick
import Rizozazez
import Kit

// A typed field's value: selectable text outside the editing mode ("—" when
// empty, search hits marked), a field bound to the pane's draft inside it.
// Return saves every draft, Escape drops them all.
Item {
    id: editor

    required property var fields
    required property Item detail
    required property Item column
    required property string key
    // The value as the grid shows it; the draft starts from it.
    property string shown
    // The value with the search's hits marked as rich text; empty when none.
    property string shownMarked
    property font font

    readonly property bool editing: fields.editMode
    readonly property var draft: detail.drafts[key]

    implicitWidth: editing ? field.implicitWidth : plain.implicitWidth
    implicitHeight: editing ? field.implicitHeight : plain.implicitHeight
    height: implicitHeight

    PaperField {
        id: field
        objectName: "editor_" + editor.key
        visible: editor.editing
        width: parent.width
        font: editor.font
        text: editor.draft !== undefined ? editor.draft : editor.shown
        Accessible.name: editor.key
        onTextEdited: editor.column.setDraft(editor.key, text)
        onActiveFocusChanged: {
            if (activeFocus)
                editor.detail.focusedField = editor.key
        }
        Keys.onReturnPressed: editor.column.saveAll()
        Keys.onEnterPressed: editor.column.saveAll()
        Keys.onEscapePressed: editor.column.cancelEditing()
    }

    // The pane's focus takes the keyboard to this field once it shows.
    Connections {
        target: editor.detail
        function onFocusedFieldChanged() { editor.takeFocus() }
    }
    onEditingChanged: takeFocus()
    function takeFocus() {
        if (editor.editing && editor.detail.focusedField === editor.key && !field.activeFocus)
            Qt.callLater(() => { if (field.visible) field.forceActiveFocus() })
    }

    TextEdit {
        id: plain
        objectName: "value_" + editor.key
        visible: !editor.editing
        width: parent.width
        readOnly: true
        selectByMouse: true
        readonly property string marked: editor.shown !== "" ? editor.shownMarked : ""
        // An amount keeps its digits and currency together on one line.
        readonly property bool amount: editor.key === "net" || editor.key === "vat"
                                       || editor.key === "total"
        text: marked !== "" ? marked
                            : (editor.shown === "" ? "—"
                                                   : amount ? editor.shown.replace(/ /g, "\u00a0")
                                                            : editor.shown)
        textFormat: marked !== "" ? TextEdit.RichText : TextEdit.PlainText
        font: editor.font
        color: Theme.palette.text
        selectionColor: Theme.palette.selection
        selectedTextColor: Theme.palette.text
        horizontalAlignment: TextEdit.AlignLeft
        // A long number wraps rather than running over the confidence
        // column beside.
        wrapMode: TextEdit.Wrap
    }
}
