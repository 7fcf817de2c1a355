import QtQuick

// Automatic approval, its first weeks and the vendors it covers.
Item {
    objectName: "reviewSettingsPane"
}
