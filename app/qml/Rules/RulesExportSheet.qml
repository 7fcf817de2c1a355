import QtQuick

// Writing the rules and categories to a file.
Item {
    objectName: "rulesExportSheet"
    signal closed()
}
