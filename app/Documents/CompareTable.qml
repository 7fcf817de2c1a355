import QtQuick
import QtQuick.Layouts
import Rizozazez
import Kit

// The compared fields of the two documents, one row each: the field's name,
// both values (highlighted where they differ) and a same or different mark,
// on the sheet's card.
Rectangle {
    id: table

    // [{field, label, thisValue, thatValue, same, status}]
    property var rows: []
    readonly property bool glass: Theme.skin === "glass"
    // The rows as the grid's cells in reading order: name, both values, mark.
    readonly property var cells: {
        const list = []
        for (const row of rows) {
            list.push({ kind: "label", row: row })
            list.push({ kind: "value", value: row.thisValue, differs: !row.same })
            list.push({ kind: "value", value: row.thatValue, differs: !row.same })
            list.push({ kind: "mark", row: row })
        }
        return list
    }

    implicitHeight: grid.implicitHeight + 24
    radius: glass ? 14 : 3
    color: glass ? Theme.palette.card : "transparent"
    border.width: 1
    border.color: glass ? "transparent" : Theme.palette.rule

    // Made afresh for every other pair: their rows never replace cells
    // inside a grid that is being laid out.
    RemadeLayout {
        id: grid

        x: 12
        y: 12
        width: table.width - 24
        model: table.cells

        sourceComponent: GridLayout {
            columns: 4
            columnSpacing: 14
            rowSpacing: 5

            Item {
                implicitWidth: 1
                implicitHeight: 1
            }
            SectionLabel {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: Texts.l("This one")
            }
            SectionLabel {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: Texts.l("Already in your library")
            }
            Item {
                implicitWidth: 1
                implicitHeight: 1
            }

            Repeater {
                model: grid.shown

                Loader {
                    required property var modelData

                    Layout.fillWidth: modelData.kind === "value"
                    Layout.preferredWidth: modelData.kind === "value" ? 1 : -1
                    Layout.alignment: Qt.AlignTop
                    sourceComponent: modelData.kind === "label" ? label
                                   : modelData.kind === "value" ? cell : mark
                }
            }
        }
    }

    Component {
        id: label

        Text {
            readonly property var row: parent ? parent.modelData.row : ({})

            text: row.label
            textFormat: Text.PlainText
            font: Theme.fonts.sans(13)
            color: Theme.palette.textSecondary
        }
    }
    Component {
        id: cell

        Rectangle {
            readonly property string value: parent ? parent.modelData.value : ""
            readonly property bool differs: parent ? parent.modelData.differs : false

            objectName: differs ? "differingCell" : "sameCell"
            implicitWidth: valueText.implicitWidth + 12
            implicitHeight: valueText.implicitHeight + 2
            radius: 4
            color: differs ? Theme.palette.checkGround : "transparent"

            TextEdit {
                id: valueText

                x: 6
                y: 1
                width: parent.width - 12
                text: parent.value
                textFormat: TextEdit.PlainText
                // From the leading edge, whatever script the value is
                // written in, as the other values of the column.
                horizontalAlignment: TextEdit.AlignLeft
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                font: Theme.fonts.sans(13)
                color: Theme.palette.text
                selectionColor: Theme.palette.accent
                selectedTextColor: Theme.palette.onAccent
            }
        }
    }
    Component {
        id: mark

        Text {
            readonly property var row: parent ? parent.modelData.row : ({})

            objectName: row.same ? "sameMark" : "differentMark"
            text: row.same ? "=" : "≠"
            textFormat: Text.PlainText
            font: Theme.fonts.sans(13, Font.DemiBold)
            color: row.same ? Theme.palette.textSecondary : Theme.palette.check
            Accessible.role: Accessible.StaticText
            Accessible.name: row.status
        }
    }
}
