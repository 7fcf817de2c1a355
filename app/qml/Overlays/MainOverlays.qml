import QtQuick

// What floats over the main window's content: to be built.
Item {
}
