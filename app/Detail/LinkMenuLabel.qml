import QtQuick
import QtQuick.Controls
import Rizozazez
import Kit

// The label of a small menu in the links row, drawn as an underlined link:
// its title, a chevron when asked, and a hairline under them. Clicking it
// opens `menu` under it.
Hoverable {
    id: label

    property string title
    property bool chevron: false
    property var menu
    property string tip

    inset: 4
    cornerRadius: 3
    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight
    activeFocusOnTab: true
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: title
    Accessible.description: tip
    Accessible.onPressAction: menu.openUnder(label)
    Keys.onSpacePressed: menu.openUnder(label)

    ToolTip.visible: tip.length > 0 && label.hovered && !menu.visible
    ToolTip.delay: 800
    ToolTip.text: tip

    Column {
        id: column
        spacing: 2

        Row {
            spacing: 3
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: label.title
                font: Theme.fonts.sans(12)
                color: Theme.palette.text
                textFormat: Text.PlainText
            }
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                visible: label.chevron
                name: "chevron-down"
                size: 8
                color: Theme.palette.text
            }
        }
        Rule {
            width: column.width
            color: Theme.palette.text
        }
    }
    TapHandler {
        onTapped: label.menu.openUnder(label)
    }
}
