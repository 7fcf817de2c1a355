import QtQuick
import Rizozazez
import Kit

// Placeholder; filled in by its own change.
Item {
    // The shown item's id (an issued invoice's or a payout's).
    property string itemID
    implicitHeight: 0
}
