import QtQuick
import Rizozazez
import Kit

// The document's notes between the owner and the accountant, and a field for a new one.
Item {
    objectName: "notesSection"
    property string documentID
    implicitHeight: 0
}
