import QtQuick
import Rizozazez
import Kit

// The "Tools" menu of a document: the PDF tools, each working on a copy.
Item {
    id: root

    objectName: "toolsMenu"

    // The document the sheet works on.
    property string documentID
}
