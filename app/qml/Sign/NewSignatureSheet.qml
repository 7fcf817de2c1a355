import QtQuick
import Rizozazez
import Kit

// The sheet that draws a new signature or initials, or takes one from a photo.
Item {
    objectName: "newSignatureSheet"
    // "signature" or "initials".
    property string kind: "signature"
    signal dismissed()
    implicitWidth: 520
    implicitHeight: 300
}
