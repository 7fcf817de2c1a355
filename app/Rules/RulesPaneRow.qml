import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Kit

// One rule of the rules pane: its switch, name, summary and matches, and
// the ways to move, edit and delete it. `modelData` is the presenter's row.
Item {
    id: row

    required property var modelData
    readonly property var rule: modelData

    signal toggled(bool on)
    signal moved(int step)
    signal edited()
    signal removed()

    objectName: "rulesRow"
    implicitHeight: line.implicitHeight + 20

    RowLayout {
        id: line

        x: 0
        y: 10
        width: row.width
        spacing: 12

        RulesCheckBox {
            objectName: "rulesRowSwitch"
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 1
            checked: row.rule.enabled
            onToggled: on => row.toggled(on)
            Accessible.name: row.rule.name
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 3

            Text {
                objectName: "rulesRowName"
                Layout.fillWidth: true
                text: row.rule.name
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                font: Theme.fonts.sans(13, Font.Medium)
                color: row.rule.enabled ? Theme.palette.text : Theme.palette.textSecondary
            }
            Text {
                Layout.fillWidth: true
                text: row.rule.summary
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                lineHeightMode: Text.FixedHeight
                lineHeight: font.pixelSize > 0 ? font.pixelSize + 4 : 16
                font: Theme.fonts.sans(12)
                color: Theme.palette.textSecondary
            }
            Text {
                Layout.fillWidth: true
                text: row.rule.hits
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                font: Theme.fonts.mono(10)
                color: Theme.palette.textSecondary
            }
        }
        Item {
            Layout.minimumWidth: 8
        }
        RowLayout {
            Layout.alignment: Qt.AlignVCenter
            spacing: 8

            PlainTextButton {
                objectName: "rulesRowEarlier"
                inset: 4
                enabled: !row.rule.first
                opacity: enabled ? 1 : 0.25
                onClicked: row.moved(-1)
                Accessible.name: (Language.code, Texts.l("Run earlier"))
                ToolTip.visible: hovered
                ToolTip.delay: 800
                ToolTip.text: Accessible.name

                Text {
                    text: "↑"
                    font: Theme.fonts.sans(10, Font.DemiBold)
                    color: Theme.palette.text
                    Accessible.ignored: true
                }
            }
            PlainTextButton {
                objectName: "rulesRowLater"
                inset: 4
                enabled: !row.rule.last
                opacity: enabled ? 1 : 0.25
                onClicked: row.moved(1)
                Accessible.name: (Language.code, Texts.l("Run later"))
                ToolTip.visible: hovered
                ToolTip.delay: 800
                ToolTip.text: Accessible.name

                Text {
                    text: "↓"
                    font: Theme.fonts.sans(10, Font.DemiBold)
                    color: Theme.palette.text
                    Accessible.ignored: true
                }
            }
            UnderlineLink {
                objectName: "rulesRowEdit"
                text: (Language.code, Texts.l("Edit…"))
                onClicked: row.edited()
            }
            UnderlineLink {
                objectName: "rulesRowDelete"
                text: (Language.code, Texts.l("Delete"))
                linkColor: Theme.palette.danger
                onClicked: row.removed()
            }
        }
    }
    Rule {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        color: Theme.palette.rule
    }
}
