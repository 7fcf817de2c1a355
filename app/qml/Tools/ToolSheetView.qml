import QtQuick
import Rizozazez
import Kit

// The sheet of one PDF tool, shown while the model names one.
Item {
    id: root

    objectName: "toolSheetView"

    // The sheet is done and closes.
    signal dismissed()

    implicitWidth: 560
    implicitHeight: 320
}
