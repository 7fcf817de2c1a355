import QtQuick
import Rizozazez
import Kit

// The sheet that deletes a business once its name is typed.
Item {
    objectName: "deleteBusinessSheet"
    // The business to delete: { id, name }.
    property var business
    signal dismissed()
    implicitWidth: 460
    implicitHeight: 200
}
