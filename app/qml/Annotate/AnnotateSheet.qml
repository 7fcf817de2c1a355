import QtQuick
import Rizozazez
import Kit

// Marks drawn on the pages of a document, saved on a new copy.
Item {
    id: root

    objectName: "annotateSheet"

    // The sheet is done and closes.
    signal dismissed()

    implicitWidth: 560
    implicitHeight: 320

    // The document the sheet works on.
    property string documentID
}
