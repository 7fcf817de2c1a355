import QtQuick
import Rizozazez
import Kit

// The report of a full check of the store, with repairs for what it found.
Item {
    id: root

    objectName: "verifyStoreSheet"

    // The sheet is done and closes.
    signal dismissed()

    implicitWidth: 560
    implicitHeight: 320
}
