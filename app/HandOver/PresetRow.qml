import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.HandOver
import Kit

// The bundle pane's preset row: the preset picker, saving the choices under
// a name, the accountant kit.
Item {
    id: row

    objectName: "presetRow"

    readonly property PresetChoice presets: PresetChoice {
        model: AppModel
    }
    // Whether the naming popover is open, the name typed in it and the
    // sentence shown under the name.
    property bool savingPreset: false
    property string presetName: ""
    property string presetProblem: ""

    function startSaving() {
        presetName = presets.startingName()
        presetProblem = ""
        savingPreset = true
    }

    // Return in the field reaches the model even with an empty name, which
    // then answers why.
    function savePreset() {
        presetProblem = presets.save(presetName)
        if (presetProblem === "")
            savingPreset = false
    }

    onSavingPresetChanged: savingPreset ? naming.open() : naming.close()

    implicitWidth: line.implicitWidth
    implicitHeight: line.implicitHeight
    LayoutMirroring.enabled: Language.rightToLeft
    LayoutMirroring.childrenInherit: true

    RowLayout {
        id: line

        anchors.fill: parent
        spacing: 10

        PaperPicker {
            objectName: "presetPicker"
            Layout.alignment: Qt.AlignVCenter
            title: (Language.code, Texts.l("Preset"))
            maxLabelWidth: 150
            options: row.presets.options
            selection: row.presets.current
            onActivated: value => {
                row.presets.choose(value)
                // Choosing wrote the picker's value; it follows the model again.
                selection = Qt.binding(() => row.presets.current)
            }
        }
        UnderlineLink {
            id: saveLink
            objectName: "savePresetLink"
            Layout.alignment: Qt.AlignVCenter
            text: (Language.code, Texts.l("Save as preset…"))
            onClicked: row.startSaving()
        }
        UnderlineLink {
            objectName: "accountantKitLink"
            Layout.alignment: Qt.AlignVCenter
            text: (Language.code, Texts.l("Accountant kit…"))
            ToolTip.visible: hovered
            ToolTip.delay: 800
            ToolTip.text: (Language.code, Texts.l("Your categories' codes and this preset in one zip, for an accountant to send to every client (Settings › Categories › Import)."))
            onClicked: row.presets.saveKit()
        }
        Item {
            Layout.fillWidth: true
        }
    }

    // Names the current choices; opens below the link.
    Popup {
        id: naming

        objectName: "savePresetPopover"
        parent: saveLink
        x: Language.rightToLeft ? saveLink.width - width : 0
        y: saveLink.height + 4
        width: 320
        // Kept inside the window, whichever edge the link stands near.
        margins: 12
        padding: 16
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onClosed: row.savingPreset = false
        onOpened: nameField.forceActiveFocus()
        background: PopupCard {}

        contentItem: ColumnLayout {
            spacing: 10
            LayoutMirroring.enabled: Language.rightToLeft
            LayoutMirroring.childrenInherit: true

            Text {
                objectName: "savePresetTitle"
                Layout.fillWidth: true
                text: (Language.code, Texts.l("Save these choices as a preset"))
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                font: Theme.fonts.sans(13, Font.Medium)
                color: Theme.palette.text
            }
            Text {
                Layout.fillWidth: true
                text: (Language.code, Texts.l("The ledger format and what goes in the bundle, under a name: pick it here next time, or make it the default in Settings › Hand to accountant."))
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                font: Theme.fonts.sans(12)
                color: Theme.palette.textSecondary
            }
            PaperField {
                id: nameField
                objectName: "presetNameField"
                Layout.fillWidth: true
                tracksFocus: true
                compact: false
                text: row.presetName
                placeholderText: (Language.code, Texts.l("Name, e.g. Atlas Accounting"))
                onTextEdited: row.presetName = text
                onAccepted: row.savePreset()
            }
            Text {
                objectName: "presetProblem"
                Layout.fillWidth: true
                Layout.topMargin: 10 - parent.spacing
                visible: row.presetProblem !== ""
                text: row.presetProblem
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                font: Theme.fonts.sans(12)
                color: Theme.palette.check
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 10

                Item {
                    Layout.fillWidth: true
                }
                PaperButton {
                    objectName: "cancelPresetButton"
                    kind: "secondary"
                    buttonHeight: 30
                    text: (Language.code, Texts.l("Cancel"))
                    onClicked: row.savingPreset = false
                }
                PaperButton {
                    objectName: "savePresetButton"
                    kind: "primary"
                    buttonHeight: 30
                    enabled: row.presets.nameGiven(row.presetName)
                    text: (Language.code, Texts.l("Save"))
                    onClicked: row.savePreset()
                }
            }
        }
    }
}
