import QtQuick

// The settings window's signing pane; still to come.
Item {
    objectName: "signingPane"
}
