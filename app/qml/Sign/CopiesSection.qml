import QtQuick
import Rizozazez
import Kit

// The document's signed and derived copies, and which one goes to the accountant.
Item {
    objectName: "copiesSection"
    property string documentID
    implicitHeight: 0
}
