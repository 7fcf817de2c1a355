import QtQuick
import Rizozazez
import Kit

// Asks for the recovery words before the store key is rotated.
Item {
    id: root

    objectName: "rotateStoreKeySheet"

    // The sheet is done and closes.
    signal dismissed()

    implicitWidth: 560
    implicitHeight: 320
}
