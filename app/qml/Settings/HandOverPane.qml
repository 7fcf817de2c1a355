import QtQuick

// The settings window's export pane; still to come.
Item {
    objectName: "handOverPane"
}
