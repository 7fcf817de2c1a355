import QtQuick

// What the main window shows: to be built.
Item {
}
