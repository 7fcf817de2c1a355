import QtQuick

// The settings window's network pane; still to come.
Item {
    objectName: "networkPane"
}
