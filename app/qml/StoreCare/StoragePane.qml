import QtQuick
import Rizozazez
import Kit

// The settings window's storage pane: where the store is, backups, verification.
Item {
    id: root

    objectName: "storagePane"
}
