import QtQuick
import QtQuick.Controls
import Rizozazez
import Rizozazez.Tools
import Kit

// The "Tools" menu of a document: the PDF tools, each working on a copy.
// Rotation and compression run at once; the other tools open their sheet.
Hoverable {
    id: root

    objectName: "toolsMenu"

    // The document the tools work on.
    property string documentID
    readonly property alias menu: items

    inset: 4
    cornerRadius: 3
    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    activeFocusOnTab: true
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: title.text
    Accessible.description: tip
    Accessible.onPressAction: items.openUnder(root)
    Keys.onSpacePressed: items.openUnder(root)

    readonly property string tip: (Language.code, Texts.l("Rotate, reorder or remove pages, split, compress, annotate, stamp or redact — always on a copy; the original stays as received"))

    ToolTip.visible: root.hovered && !items.visible
    ToolTip.delay: 800
    ToolTip.text: tip

    ToolsMenuActions {
        id: actions
        model: AppModel
        documentID: root.documentID
    }

    Item {
        id: label

        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight + 2

        Row {
            id: row
            spacing: 3

            Text {
                id: title
                anchors.verticalCenter: parent.verticalCenter
                text: (Language.code, Texts.l("Tools"))
                font: Theme.fonts.sans(12)
                color: Theme.palette.text
                textFormat: Text.PlainText
            }
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron-down"
                size: 8
                color: Theme.palette.text
            }
        }
        Rule {
            anchors.bottom: parent.bottom
            width: label.width
        }
    }
    TapHandler {
        onTapped: items.openUnder(root)
    }

    ThemedMenu {
        id: items
        objectName: "toolsMenuItems"

        ThemedMenuItem {
            objectName: "toolRotate"
            text: (Language.code, Texts.l("Rotate all pages 90°"))
            onTriggered: actions.rotate()
        }
        ThemedMenuItem {
            objectName: "toolRemovePages"
            enabled: actions.severalPages
            text: (Language.code, Texts.l("Remove pages…"))
            onTriggered: actions.open("removePages")
        }
        ThemedMenuItem {
            objectName: "toolReorder"
            text: (Language.code, Texts.l("Reorder pages…"))
            onTriggered: actions.open("reorder")
        }
        ThemedMenuItem {
            objectName: "toolSplit"
            enabled: actions.severalPages
            text: (Language.code, Texts.l("Split…"))
            onTriggered: actions.open("split")
        }
        ThemedMenuSeparator {}
        ThemedMenuItem {
            objectName: "toolCompress"
            text: (Language.code, Texts.l("Compress"))
            onTriggered: actions.compress()
        }
        ThemedMenuItem {
            objectName: "toolAnnotate"
            text: (Language.code, Texts.l("Annotate…"))
            onTriggered: actions.open("annotate")
        }
        ThemedMenuItem {
            objectName: "toolStamp"
            text: (Language.code, Texts.l("Stamp…"))
            onTriggered: actions.open("stamp")
        }
        ThemedMenuItem {
            objectName: "toolRedact"
            text: (Language.code, Texts.l("Redact…"))
            onTriggered: actions.open("redact")
        }
    }
}
