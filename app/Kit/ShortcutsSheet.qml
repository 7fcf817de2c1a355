import QtQuick
import Rizozazez

// The sheet that lists the application's keyboard shortcuts in four groups:
// reviewing over adding in the first column, going places over anywhere in
// the second. It only shows them; "Done" (or Return) sends `dismissed`.
PopupCard {
    id: sheet

    signal dismissed()

    // Key caps in this desktop's forms ("Ctrl+Shift+A", "Bas / Haut") are
    // wider than symbols, and their width changes with the language and the
    // skin's type: the column fits the widest of them.
    readonly property var groups: Shortcuts.groups
    readonly property real keysWidth: Math.ceil(Math.max(90, reviewing.widestKeys,
                                                          adding.widestKeys, going.widestKeys,
                                                          anywhere.widestKeys))
    readonly property real columnWidth: (width - 2 * 28 - 36) / 2

    width: 640
    implicitWidth: 640
    implicitHeight: content.implicitHeight + 2 * 28
    focus: true

    Keys.onReturnPressed: done.clicked()
    Keys.onEnterPressed: done.clicked()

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
                ShortcutsSection {
                    id: reviewing

                    width: sheet.columnWidth
                    keysWidth: sheet.keysWidth
                    group: sheet.groups[0]
                }
                ShortcutsSection {
                    id: adding

                    width: sheet.columnWidth
                    keysWidth: sheet.keysWidth
                    group: sheet.groups[2]
                }
            }
            Column {
                objectName: "secondColumn"
                spacing: 18
                ShortcutsSection {
                    id: going

                    width: sheet.columnWidth
                    keysWidth: sheet.keysWidth
                    group: sheet.groups[1]
                }
                ShortcutsSection {
                    id: anywhere

                    width: sheet.columnWidth
                    keysWidth: sheet.keysWidth
                    group: sheet.groups[3]
                }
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
