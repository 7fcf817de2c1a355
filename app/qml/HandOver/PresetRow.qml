import QtQuick

// The bundle pane's preset row: the preset picker, saving the choices under
// a name, the accountant kit.
Item {
    objectName: "presetRow"
    implicitHeight: 28
}
