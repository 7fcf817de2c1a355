import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Accountant
import Kit

// The sheet that switches this computer between owner and accountant,
// proved by the store's recovery key. It opens on the other choice than the
// current one; a refusal stays below the words with everything as typed.
FocusScope {
    id: sheet
    objectName: "changeProfileSheet"

    property bool asAccountant: choice.startsAsAccountant
    property alias name: nameField.text
    property alias words: wordsEditor.text
    property string problem

    signal dismissed()

    readonly property ProfileChoice choice: ProfileChoice {
        model: AppModel
    }
    readonly property bool canChange: choice.canChange(words, asAccountant, name)

    function change() {
        if (!sheet.canChange)
            return
        sheet.problem = sheet.choice.change(sheet.asAccountant, sheet.name, sheet.words)
        if (sheet.problem === "")
            sheet.dismissed()
    }

    implicitWidth: 520
    implicitHeight: column.implicitHeight + 2 * 28
    focus: true
    Keys.onEscapePressed: sheet.dismissed()
    Keys.onReturnPressed: sheet.change()
    Keys.onEnterPressed: sheet.change()
    Component.onCompleted: {
        sheet.asAccountant = sheet.choice.startsAsAccountant
        nameField.text = sheet.choice.startingName
    }

    PopupCard {
        objectName: "sheetCard"
        anchors.fill: parent
    }

    ColumnLayout {
        id: column
        x: 28
        y: 28
        width: parent.width - 2 * 28
        spacing: 14

        Kicker {
            label: (Language.code, Texts.l("This computer · how the store opens"))
            size: 11
            tracking: 0
            color: Theme.palette.textSecondary
        }
        Text {
            Layout.fillWidth: true
            text: (Language.code, Texts.l("Open as"))
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            font: Theme.fonts.serif(26)
            color: Theme.palette.text
        }
        Row {
            spacing: 18

            ProfileOption {
                objectName: "asOwner"
                title: (Language.code, Texts.l("The owner"))
                chosen: !sheet.asAccountant
                onClicked: sheet.asAccountant = false
            }
            ProfileOption {
                objectName: "asAccountant"
                title: (Language.code, Texts.l("The accountant"))
                chosen: sheet.asAccountant
                onClicked: sheet.asAccountant = true
            }
        }
        PaperField {
            id: nameField
            objectName: "accountantNameField"
            Layout.fillWidth: true
            visible: sheet.asAccountant
            tracksFocus: true
            compact: false
            font: Theme.fonts.sans(13)
            placeholderText: (Language.code, Texts.l("The accountant's name, shown on their notes and approvals"))
            Keys.onEscapePressed: sheet.dismissed()
            Keys.onReturnPressed: sheet.change()
            Keys.onEnterPressed: sheet.change()
        }
        Text {
            Layout.fillWidth: true
            text: (Language.code, Texts.l("Type the store's 24-word recovery key. The owner has it; that's what keeps an accountant's computer from becoming the owner's."))
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            lineHeight: 1.25
            font: Theme.fonts.sans(12.5)
            color: Theme.palette.textSecondary
        }
        Rectangle {
            objectName: "wordsBox"
            Layout.fillWidth: true
            Layout.preferredHeight: 90
            radius: 6
            color: Theme.palette.field
            border.width: 1
            border.color: wordsEditor.activeFocus ? Theme.palette.edgeStrong : Theme.palette.edge

            ScrollView {
                anchors.fill: parent
                anchors.margins: 8

                TextArea {
                    id: wordsEditor
                    objectName: "recoveryWords"
                    focus: true
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    font: Theme.fonts.mono(13)
                    color: Theme.palette.text
                    background: null
                    padding: 0
                    // The words are a secret: nothing suggests or keeps them.
                    inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                    Keys.onEscapePressed: sheet.dismissed()
                }
            }
        }
        Text {
            objectName: "problemLine"
            Layout.fillWidth: true
            visible: sheet.problem !== ""
            text: sheet.problem
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            font: Theme.fonts.sans(12)
            color: Theme.palette.check
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Item {
                Layout.fillWidth: true
            }
            PaperButton {
                objectName: "cancelButton"
                kind: "secondary"
                buttonHeight: 34
                text: (Language.code, Texts.l("Cancel"))
                onClicked: sheet.dismissed()
            }
            PaperButton {
                objectName: "changeButton"
                kind: "primary"
                buttonHeight: 34
                enabled: sheet.canChange
                text: (Language.code, Texts.l("Change"))
                onClicked: sheet.change()
            }
        }
    }
}
