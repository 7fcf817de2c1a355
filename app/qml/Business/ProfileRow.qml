import QtQuick
import Rizozazez
import Kit

// The settings row that says how this computer opens the store and changes it.
Item {
    objectName: "profileRow"
    implicitWidth: 560
    implicitHeight: 0
}
