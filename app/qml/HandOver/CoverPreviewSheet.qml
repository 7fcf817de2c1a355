import QtQuick

// The cover sheet of the current choices, rendered for a look before building.
Item {
    objectName: "coverPreviewSheet"

    signal closed()
}
