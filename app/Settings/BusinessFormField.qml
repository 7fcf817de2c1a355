import QtQuick
import QtQuick.Controls
import Rizozazez
import Rizozazez.Business
import Kit

// A text field bound to one of the form's texts.
PaperField {
    // The pane's form and the name of the text this field edits.
    property var form
    property string field

    width: Math.min(360, parent ? parent.width : 360)
    tracksFocus: true
    compact: true
    text: form[field]
    onTextEdited: form[field] = text
    // Return saves, as the window's default button would.
    onAccepted: if (form.changed) form.save()
}
