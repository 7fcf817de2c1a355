import QtQuick

// The settings window's rates pane; still to come.
Item {
    objectName: "ratesPane"
}
