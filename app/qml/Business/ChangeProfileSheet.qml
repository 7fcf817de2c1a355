import QtQuick
import Rizozazez
import Kit

// The sheet that switches this computer between owner and accountant.
Item {
    objectName: "changeProfileSheet"
    signal dismissed()
    implicitWidth: 460
    implicitHeight: 200
}
