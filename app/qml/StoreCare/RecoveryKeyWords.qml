import QtQuick
import QtQuick.Dialogs
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Security
import Kit
import Settings

// The 24 recovery words numbered down four columns of six, selectable, in a
// strongly outlined box, with copy and save. A copy is marked as a secret
// for clipboard managers and leaves the clipboard after a minute.
ColumnLayout {
    id: view

    property var words: []

    objectName: "recoveryKeyWords"
    spacing: 10

    readonly property RecoveryWordsActions actions: RecoveryWordsActions {}

    OutlinedBox {
        strong: true
        Layout.fillWidth: true
        implicitHeight: grid.implicitHeight + 28

        // Numbers and words read left to right in every language.
        GridLayout {
            id: grid

            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true
            x: 16
            y: 14
            width: parent.width - 32
            columns: 4
            rows: 6
            flow: GridLayout.TopToBottom
            columnSpacing: 16
            rowSpacing: 6

            Repeater {
                model: view.words

                TextEdit {
                    objectName: "recoveryWord"
                    required property int index
                    required property string modelData

                    Layout.fillWidth: true
                    readOnly: true
                    selectByMouse: true
                    textFormat: TextEdit.PlainText
                    text: (index + 1 < 10 ? " " : "") + (index + 1) + ". " + modelData
                    font: Theme.fonts.mono(13)
                    color: Theme.palette.text
                    selectionColor: Theme.palette.selection
                }
            }
        }
    }
    RowLayout {
        spacing: 16

        UnderlineLink {
            objectName: "copyWordsLink"
            text: (Language.code, Texts.l("Copy"))
            active: true
            onClicked: view.actions.copy(view.words)
        }
        UnderlineLink {
            objectName: "saveWordsLink"
            text: (Language.code, Texts.l("Save as a text file…"))
            active: true
            onClicked: saveDialog.open()
        }
    }
    InlineProblem {
        Layout.fillWidth: true
        text: view.actions.problem
    }

    FileDialog {
        id: saveDialog

        fileMode: FileDialog.SaveFile
        nameFilters: [(Language.code, Texts.l("Text files")) + " (*.txt)"]
        defaultSuffix: "txt"
        onAccepted: view.actions.save(view.words, selectedFile)
    }
}
