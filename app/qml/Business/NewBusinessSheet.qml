import QtQuick
import Rizozazez
import Kit

// The sheet that adds a business to the store and makes it the active one.
Item {
    objectName: "newBusinessSheet"
    signal dismissed()
    implicitWidth: 460
    implicitHeight: 200
}
