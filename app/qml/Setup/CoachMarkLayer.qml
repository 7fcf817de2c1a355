import QtQuick

// Not built yet: draws nothing.
Item {
}
