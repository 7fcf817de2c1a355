import QtQuick

// The settings window's email pane; still to come.
Item {
    objectName: "emailTemplatesPane"
}
