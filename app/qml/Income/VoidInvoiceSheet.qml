import QtQuick
import Rizozazez
import Kit

// Placeholder; filled in by its own change.
Item {
    signal dismissed()
}
