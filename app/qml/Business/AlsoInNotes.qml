import QtQuick
import Rizozazez
import Kit

// One warning per other business of the store that holds the same document.
Item {
    objectName: "alsoInNotes"
    property string documentID
    implicitHeight: 0
}
