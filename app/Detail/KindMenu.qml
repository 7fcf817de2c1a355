import QtQuick
import QtQuick.Controls
import Rizozazez
import Kit

// The document's kind: a menu of the seven kinds while the document may be
// changed, its label alone otherwise. "Not sure yet" is drawn as needing a
// look and is never offered.
Item {
    id: kind

    required property var fields

    implicitWidth: fields.canEdit ? menuButton.implicitWidth : plain.implicitWidth
    implicitHeight: fields.canEdit ? menuButton.implicitHeight : plain.implicitHeight

    Kicker {
        id: plain
        visible: !kind.fields.canEdit
        label: kind.fields.kindLabel
        size: 11
        tracking: 0
        color: kind.fields.kindUnsure ? Theme.palette.check : Theme.palette.textSecondary
    }

    Hoverable {
        id: menuButton
        objectName: "kindMenuButton"
        visible: kind.fields.canEdit
        inset: 4
        cornerRadius: 3
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Accessible.role: Accessible.ButtonMenu
        Accessible.name: kind.fields.kindLabel
        Accessible.description: Texts.l("What kind of document this is")
        Accessible.onPressAction: menu.openUnder(menuButton)
        ToolTip.visible: menuButton.hovered && !menu.visible
        ToolTip.delay: 800
        ToolTip.text: Texts.l("What kind of document this is")

        Row {
            id: row
            spacing: 3
            Kicker {
                anchors.verticalCenter: parent.verticalCenter
                label: kind.fields.kindLabel
                size: 11
                tracking: 0
                color: kind.fields.kindUnsure ? Theme.palette.check : Theme.palette.textSecondary
            }
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron-down"
                size: 8
                color: Theme.palette.textSecondary
            }
        }
        TapHandler {
            onTapped: menu.openUnder(menuButton)
        }
    }

    ThemedMenu {
        id: menu
        objectName: "kindMenuItems"

        Repeater {
            model: menu.filled ? kind.fields.kindChoices : []
            delegate: ThemedMenuItem {
                required property var modelData
                text: modelData.label
                // The kind in force is marked; the kinds exclude each other.
                checkable: true
                exclusive: true
                checked: modelData.current
                onTriggered: kind.fields.setKind(modelData.value)
            }
        }
    }
}
