import QtQuick

// The business's rules in order, with their switches, editing and import and export.
Item {
    objectName: "rulesPane"
}
