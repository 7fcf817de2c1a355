import QtQuick
import QtQuick.Dialogs
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Security
import Kit
import Settings

// The one sheet of a fresh recovery key: the 24 words numbered down four
// columns of six in a strong outline, then Copy, Print… and Save as text….
// A copy is marked as a secret for clipboard managers and leaves the
// clipboard after a minute; the saved file is readable by this user alone.
ColumnLayout {
    id: view

    property var words: []

    objectName: "recoveryWordsView"
    spacing: 14

    readonly property RecoveryWordsActions actions: RecoveryWordsActions {}

    OutlinedBox {
        objectName: "recoveryWordsBox"
        strong: true
        implicitWidth: grid.implicitWidth + 40
        implicitHeight: grid.implicitHeight + 40

        // Numbers and words read left to right in every language. The grid
        // is made afresh for other words: they never replace cells inside a
        // grid that is being laid out.
        RemadeLayout {
            id: grid

            x: 20
            y: 20
            model: view.words

            sourceComponent: GridLayout {
                LayoutMirroring.enabled: false
                LayoutMirroring.childrenInherit: true
                columns: 4
                rows: 6
                flow: GridLayout.TopToBottom
                columnSpacing: 28
                rowSpacing: 10

                Repeater {
                    model: grid.shown

                    Row {
                        required property int index
                        required property string modelData

                        objectName: "recoveryWordCell"
                        spacing: 8

                        Text {
                            objectName: "recoveryWordNumber"
                            anchors.baseline: word.baseline
                            width: numberMetrics.advanceWidth("00")
                            horizontalAlignment: Text.AlignRight
                            text: (Language.code, Texts.number(index + 1))
                            textFormat: Text.PlainText
                            font: Theme.fonts.mono(11)
                            color: Theme.palette.textSecondary
                        }
                        TextEdit {
                            id: word

                            objectName: "recoveryWord"
                            readOnly: true
                            selectByMouse: true
                            textFormat: TextEdit.PlainText
                            text: modelData
                            font: Theme.fonts.mono(14, Font.Medium)
                            color: Theme.palette.text
                            selectionColor: Theme.palette.selection
                        }
                    }
                }
            }
        }
        FontMetrics {
            id: numberMetrics

            font: Theme.fonts.mono(11)
        }
    }
    RowLayout {
        spacing: 18

        UnderlineLink {
            objectName: "copyWordsLink"
            Layout.alignment: Qt.AlignVCenter
            text: (Language.code, Texts.l("Copy"))
            active: true
            onClicked: view.actions.copy(view.words)
        }
        UnderlineLink {
            objectName: "printWordsLink"
            Layout.alignment: Qt.AlignVCenter
            text: (Language.code, Texts.l("Print…"))
            active: true
            onClicked: view.actions.print(view.words)
        }
        UnderlineLink {
            objectName: "saveWordsLink"
            Layout.alignment: Qt.AlignVCenter
            text: (Language.code, Texts.l("Save as text…"))
            active: true
            onClicked: {
                saveDialog.currentFolder = view.actions.suggestedFolder
                saveDialog.selectedFile = view.actions.suggestedFile
                saveDialog.open()
            }
        }
    }
    // Said before anything is saved: the file holds the words in the clear.
    Text {
        objectName: "saveWordsNote"
        Layout.fillWidth: true
        Layout.topMargin: -8
        text: (Language.code, Texts.l("A saved text file is not encrypted: keep it where only you can open it."))
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignLeft
        font: Theme.fonts.sans(11.5)
        color: Theme.palette.textSecondary
    }
    InlineProblem {
        Layout.fillWidth: true
        text: view.actions.problem
    }

    FileDialog {
        id: saveDialog
        objectName: "saveWordsDialog"

        fileMode: FileDialog.SaveFile
        nameFilters: [(Language.code, Texts.l("Text files")) + " (*.txt)"]
        defaultSuffix: "txt"
        onAccepted: view.actions.save(view.words, selectedFile)
    }
}
