import QtQuick
import QtQuick.Controls
import Rizozazez

// A rule between groups of a themed menu.
MenuSeparator {
    id: separator

    readonly property var look: Looks.menu(Theme.skin, Theme.palette)

    horizontalPadding: look.itemPaddingH
    verticalPadding: look.padding

    contentItem: Rectangle {
        implicitHeight: 1
        color: separator.look.border
    }
}
