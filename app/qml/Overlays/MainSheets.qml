import QtQuick

// The main window's sheets, alerts and confirmations: to be built.
Item {
}
