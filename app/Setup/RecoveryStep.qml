import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Setup
import Kit

// The recovery step: the 24 words shown once, then three of them typed back
// from the person's copy before setup goes on. The three positions are
// drawn once while the step is on screen; going back to the list keeps them
// and what was typed. Without a key the step shows nothing.
ColumnLayout {
    id: step

    property QtObject frame

    objectName: "recoveryStep"
    spacing: 0

    readonly property RecoveryCheck check: RecoveryCheck {
        words: step.frame ? step.frame.words : []
    }

    // The word list.
    ColumnLayout {
        objectName: "recoveryListPage"
        visible: step.frame !== null && step.frame.hasWords && !step.check.checking
        Layout.fillWidth: true
        spacing: 0

        StepHeader {
            kicker: (Language.code, Texts.l("Step 2 · Recovery key"))
            title: (Language.code, Texts.l("Write these 24 words down."))
            text: (Language.code, Texts.l("Your store is encrypted on this computer. These words open it on a new computer or from a backup. Rizozazez Zudur shows them only now and keeps no copy: put them in your password manager, or print them and keep the page safe."))
        }
        RecoveryWordsView {
            Layout.fillWidth: true
            words: step.check.words
        }
        Footer {
            visible: parent.visible
            primaryText: (Language.code, Texts.l("I've written them down"))
            onPrimary: step.check.checking = true
        }
    }

    // The check of three words.
    ColumnLayout {
        objectName: "recoveryCheckPage"
        visible: step.frame !== null && step.frame.hasWords && step.check.checking
        Layout.fillWidth: true
        spacing: 0

        StepHeader {
            kicker: (Language.code, Texts.l("Step 2 · Recovery key"))
            title: (Language.code, Texts.l("Check you have them."))
            text: (Language.code, Texts.l("Type these three words from your copy. It's the only way to know the copy is right before you need it."))
        }
        RowsColumn {
            spacing: 0
            visible: checkRows.count > 0

            Repeater {
                id: checkRows
                model: step.check.asked

                FieldRow {
                    required property int index
                    required property int modelData

                    objectName: "checkWordRow"
                    width: parent ? parent.width : 0
                    height: Math.ceil(implicitHeight)
                    label: (Language.code, Texts.l("Word %@", [Texts.number(modelData + 1)]))

                    PaperField {
                        objectName: "checkWordField"
                        tracksFocus: true
                        compact: false
                        focus: index === 0
                        placeholderText: ""
                        font: Theme.fonts.mono(14)
                        text: step.check.typed[index]
                        onTextEdited: step.check.setTyped(index, text)
                    }
                }
            }
        }
        Footer {
            visible: parent.visible
            showsBack: true
            primaryText: (Language.code, Texts.l("Continue"))
            primaryEnabled: step.check.canContinue
            onBack: step.check.checking = false
            onPrimary: step.frame.next()
        }
    }
}
