import QtQuick

// The main window's title bar: to be built.
Item {
    implicitHeight: 52
}
