import QtQuick
import Rizozazez
import Kit

// Placeholder; filled in by its own change.
Item {
    required property var fields
    required property Item detail
    implicitHeight: 0
    visible: false
}
