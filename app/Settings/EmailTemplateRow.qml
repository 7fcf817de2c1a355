import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.SettingsPanes
import Kit

// One template's row: the whole row opens or closes its editor.
AbstractButton {
    id: templateRow

    property var form
    property var template

    objectName: "templateRow"
    hoverEnabled: true
    implicitHeight: rowLine.implicitHeight + 16
    Accessible.name: template.name
    onClicked: templateRow.form.toggle(template.id)

    background: Item {
        Rule {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            color: Theme.palette.rule
        }
    }
    contentItem: Item {
        RowLayout {
            id: rowLine

            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10

            Text {
                objectName: "templateName"
                // Whole unless the row is too narrow for it.
                Layout.preferredWidth: Math.ceil(implicitWidth)
                Layout.minimumWidth: Math.min(Math.ceil(implicitWidth), 120)
                text: templateRow.template.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.fonts.sans(13, templateRow.template.open ? Font.Medium : Font.Normal)
                color: Theme.palette.text
            }
            Chip {
                objectName: "languageChip"
                label: templateRow.template.language
                tone: "grey"
                mono: true
            }
            Chip {
                objectName: "editedChip"
                visible: templateRow.template.edited
                label: (Language.code, Texts.l("Edited"))
                tone: "amber"
            }
            Item {
                Layout.fillWidth: true
            }
            Text {
                objectName: "templateSubject"
                Layout.preferredWidth: Math.min(300, Math.ceil(implicitWidth))
                Layout.minimumWidth: Math.min(Math.ceil(implicitWidth), 60)
                text: templateRow.template.subject
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignRight
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.fonts.sans(12)
                color: Theme.palette.textSecondary
            }
            Icon {
                name: templateRow.template.open ? "chevron-up" : "chevron-down"
                size: 9
                color: Theme.palette.textSecondary
            }
        }
    }
}
