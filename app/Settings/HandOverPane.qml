import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.SettingsPanes
import Kit
import Business

// The settings window's hand-to-accountant pane: what a bundle holds unless
// the hand-over screen changes it, written the moment it is chosen; the
// business's named presets with a way to delete them; the accountant kit.
Item {
    id: pane

    objectName: "handOverPane"

    readonly property ExportSettings form: ExportSettings {
        model: AppModel
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 56
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column

            x: 32
            y: 28
            width: scroller.width - 64
            spacing: 0

            SettingsHeader {
                Layout.fillWidth: true
                title: (Language.code, Texts.l("Hand to accountant"))
                text: (Language.code, Texts.l("What a bundle contains unless you change it on the Hand to accountant screen."))
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Ledger format"))
                note: (Language.code, Texts.l("Columns, separator and number style your accountant's software reads."))

                PaperPicker {
                    objectName: "ledgerFormatPicker"
                    title: (Language.code, Texts.l("Ledger format"))
                    options: pane.form.formatOptions
                    selection: pane.form.exportPreset
                    onActivated: value => {
                        pane.form.setExportPreset(value)
                        // Choosing wrote the picker's value; it follows what was stored.
                        selection = Qt.binding(() => pane.form.exportPreset)
                    }
                }
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Excel copy"))

                BusinessCheckBox {
                    objectName: "excelCopyBox"
                    width: Math.min(implicitWidth, parent.width)
                    text: (Language.code, Texts.l("Add the ledger as an Excel file too"))
                    checked: pane.form.includeXLSX
                    onToggled: on => pane.form.setIncludeXLSX(on)
                }
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Originals"))

                BusinessCheckBox {
                    objectName: "originalsBox"
                    width: Math.min(implicitWidth, parent.width)
                    text: (Language.code, Texts.l("Add every original, numbered as in the ledger"))
                    checked: pane.form.includeOriginals
                    onToggled: on => pane.form.setIncludeOriginals(on)
                }
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Presets"))
                note: (Language.code, Texts.l("Saved with \"Save as preset…\" on the Hand to accountant screen: a ledger format and what goes in the bundle, under a name."))

                Column {
                    objectName: "presetList"
                    width: parent.width
                    spacing: 6

                    Text {
                        objectName: "noPresets"
                        visible: pane.form.presets.length === 0
                        width: parent.width
                        text: (Language.code, Texts.l("None yet"))
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        font: Theme.fonts.sans(13)
                        color: Theme.palette.textSecondary
                    }
                    Repeater {
                        model: pane.form.presets

                        RowLayout {
                            required property var modelData

                            objectName: "presetLine"
                            width: parent.width
                            spacing: 10

                            Text {
                                objectName: "presetName"
                                // Whole unless the line is too narrow for it.
                                Layout.preferredWidth: Math.ceil(implicitWidth)
                                Layout.minimumWidth: Math.min(Math.ceil(implicitWidth), 60)
                                text: modelData.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font: Theme.fonts.sans(13)
                                color: Theme.palette.text
                            }
                            Text {
                                objectName: "presetFormat"
                                // Whole unless the line is too narrow for it.
                                Layout.preferredWidth: Math.ceil(implicitWidth)
                                Layout.minimumWidth: Math.min(Math.ceil(implicitWidth), 60)
                                text: modelData.format
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font: Theme.fonts.sans(12)
                                color: Theme.palette.textSecondary
                            }
                            Item {
                                Layout.fillWidth: true
                                Layout.minimumWidth: 8
                            }
                            UnderlineLink {
                                objectName: "deletePresetLink"
                                text: (Language.code, Texts.l("Delete"))
                                linkColor: Theme.palette.danger
                                onClicked: pane.form.deletePreset(modelData.id)
                            }
                        }
                    }
                    InlineProblem {
                        objectName: "presetProblem"
                        width: parent.width
                        text: pane.form.problem
                    }
                }
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Accountant kit"))
                note: (Language.code, Texts.l("Your categories' codes and the preset Hand to accountant starts with, in one zip. Your clients import it in Settings › Categories."))

                PaperButton {
                    objectName: "makeKitButton"
                    kind: "secondary"
                    buttonHeight: 30
                    text: (Language.code, Texts.l("Make accountant kit…"))
                    onClicked: pane.form.makeKit()
                }
            }
        }
    }
}
