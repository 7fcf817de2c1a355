import QtQuick
import QtQuick.Controls
import Rizozazez
import Kit

// Placeholder; filled in by its own change.
Popup {
    property var email
}
