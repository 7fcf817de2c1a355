import QtQuick
import Rizozazez
import Kit

// The sheet that shows the verification of a signed copy.
Item {
    objectName: "verifySheet"
    signal dismissed()
    implicitWidth: 520
    implicitHeight: 300
}
