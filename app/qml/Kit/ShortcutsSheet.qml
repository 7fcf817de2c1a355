import QtQuick
import Rizozazez

// The sheet that lists the application's keyboard shortcuts in four groups:
// reviewing over adding in the first column, going places over anywhere in
// the second. It only shows them; "Done" (or Return) sends `dismissed`.
PopupCard {
    id: sheet

    signal dismissed()

    // Key caps in this desktop's forms ("Ctrl+Shift+A") are wider than
    // symbols; the column fits the widest of them.
    readonly property real keysWidth: 90
    readonly property var groups: Shortcuts.groups
    readonly property real columnWidth: (width - 2 * 28 - 36) / 2

    width: 640
    implicitWidth: 640
    implicitHeight: content.implicitHeight + 2 * 28
    focus: true

    Keys.onReturnPressed: done.clicked()
    Keys.onEnterPressed: done.clicked()

    component Section: Column {
        id: section

        property var group

        width: sheet.columnWidth
        spacing: 8

        SectionLabel {
            // The column's width, so that it heads its rows at their
            // leading edge in either direction.
            width: section.width
            label: section.group ? section.group.title : ""
        }
        Repeater {
            model: section.group ? section.group.rows : []

            Row {
                id: row

                required property var modelData

                objectName: "row"
                spacing: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: modelData.keys + ", " + modelData.action

                Text {
                    id: keys

                    objectName: "keys"
                    width: sheet.keysWidth
                    // Latin key names: the caps read left to right, in their
                    // written order, in every language.
                    text: row.modelData.keys
                    textFormat: Text.PlainText
                    font: Theme.fonts.mono(12, Font.Medium)
                    color: Theme.palette.text
                    Accessible.ignored: true
                }
                Text {
                    objectName: "action"
                    // Long actions wrap within the column: the sheet keeps its width.
                    width: section.width - sheet.keysWidth - row.spacing
                    wrapMode: Text.Wrap
                    anchors.baseline: keys.baseline
                    text: row.modelData.action
                    textFormat: Text.PlainText
                    font: Theme.fonts.sans(13, Font.Normal)
                    color: Theme.palette.text
                    Accessible.ignored: true
                }
            }
        }
    }

    Column {
        id: content

        x: 28
        y: 28
        width: sheet.width - 56
        spacing: 18

        Text {
            objectName: "heading"
            text: Texts.l("Keyboard shortcuts")
            textFormat: Text.PlainText
            font: Theme.fonts.serifText(26)
            color: Theme.palette.text
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Row {
            spacing: 36

            Column {
                objectName: "firstColumn"
                spacing: 18
                Section { group: sheet.groups[0] }
                Section { group: sheet.groups[2] }
            }
            Column {
                objectName: "secondColumn"
                spacing: 18
                Section { group: sheet.groups[1] }
                Section { group: sheet.groups[3] }
            }
        }

        Item {
            width: content.width
            height: done.height

            PaperButton {
                id: done

                objectName: "done"
                anchors.right: parent.right
                kind: "primary"
                buttonHeight: 34
                text: Texts.l("Done")
                onClicked: sheet.dismissed()
            }
        }
    }
}
