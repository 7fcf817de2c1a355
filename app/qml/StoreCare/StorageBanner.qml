import QtQuick
import Rizozazez
import Kit

// Warnings across the top of the main window: backups in trouble, an unencrypted disk.
Item {
    id: root

    objectName: "storageBanner"

    implicitHeight: 0
}
