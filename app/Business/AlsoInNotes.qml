import QtQuick
import Rizozazez
import Rizozazez.Accountant
import Kit

// One warning per other business of the store that holds the same document,
// so that it is not booked twice; each links to the document there.
RowsColumn {
    id: notes
    objectName: "alsoInNotes"

    property string documentID

    readonly property AlsoInList list: AlsoInList {
        model: AppModel
        documentID: notes.documentID
    }

    visible: list.notes.length > 0
    spacing: 8

    Repeater {
        model: notes.list.notes

        WarningNote {
            required property var modelData
            required property int index

            objectName: "alsoInNote"
            width: notes.width
            height: Math.ceil(implicitHeight)
            text: (Language.code, modelData.text)

            UnderlineLink {
                objectName: "showItThere"
                text: modelData.link
                onClicked: notes.list.show(index)
            }
        }
    }
}
