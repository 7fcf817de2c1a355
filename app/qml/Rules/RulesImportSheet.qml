import QtQuick

// What a rules file would change, with a choice per conflict.
Item {
    objectName: "rulesImportSheet"
    signal closed()
}
