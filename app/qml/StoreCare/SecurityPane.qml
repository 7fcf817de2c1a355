import QtQuick
import Rizozazez
import Kit

// The settings window's security pane: encryption, app lock, recovery key, store key.
Item {
    id: root

    objectName: "securityPane"
}
