import QtQuick
import QtQuick.Controls
import Rizozazez
import Rizozazez.Root
import Kit

// A cell of the table head.
Kicker {
    size: 10
    tracking: 1
    color: Theme.palette.textSecondary
    elide: Text.ElideRight
    horizontalAlignment: Text.AlignLeft
}
