import QtQuick
import Rizozazez
import Kit

// Rotating the store key: the rows in the security pane and their progress.
Item {
    id: root

    objectName: "storeKeyRows"
}
