import QtQuick

// The lock screen: to be built.
Item {
    property bool compact: false
}
