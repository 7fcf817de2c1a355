import QtQuick
import Rizozazez
import Kit

// Restores a store from a backup into a new, empty folder.
Item {
    id: root

    objectName: "restoreSheet"

    // The sheet is done and closes.
    signal dismissed()

    implicitWidth: 560
    implicitHeight: 320
}
