import QtQuick
import Rizozazez
import Kit

// Boxes drawn over the pages, then a redacted copy saved and verified.
Item {
    id: root

    objectName: "redactSheet"

    // The sheet is done and closes.
    signal dismissed()

    implicitWidth: 560
    implicitHeight: 320

    // The document the sheet works on.
    property string documentID
}
