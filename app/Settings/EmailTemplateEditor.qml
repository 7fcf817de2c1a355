import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.SettingsPanes
import Kit

// The open template's editor: its name, subject and text, the
// placeholders, what is left as typed, the preview and the actions.
Item {
    id: editor

    // The pane's form of the open template.
    property var form

    objectName: "templateEditor"
    implicitHeight: editorColumn.implicitHeight

    Rectangle {
        id: bar

        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 2
        color: Theme.palette.rule
    }
    ColumnLayout {
        id: editorColumn

        anchors.left: bar.right
        anchors.leftMargin: 14
        anchors.right: parent.right
        spacing: 0

        SettingRow {
            Layout.fillWidth: true
            label: (Language.code, Texts.l("Name"))

            PaperField {
                objectName: "templateNameField"
                width: Math.min(360, parent.width)
                tracksFocus: true
                compact: true
                text: editor.form.name
                Accessible.name: (Language.code, Texts.l("Name"))
                onTextEdited: editor.form.name = text
            }
        }
        SettingRow {
            Layout.fillWidth: true
            label: (Language.code, Texts.l("Subject"))

            PaperField {
                objectName: "templateSubjectField"
                width: parent.width
                tracksFocus: true
                compact: true
                text: editor.form.subject
                Accessible.name: (Language.code, Texts.l("Subject"))
                LayoutMirroring.enabled: editor.form.rightToLeft
                horizontalAlignment: TextInput.AlignLeft
                onTextEdited: editor.form.subject = text
            }
        }
        SettingRow {
            Layout.fillWidth: true
            label: (Language.code, Texts.l("Text"))
            note: (Language.code, Texts.l("Click a placeholder to add it at the end. Rizozazez Zudur fills it in for each mail, in the template's language."))

            Column {
                width: parent.width
                spacing: 8

                OutlinedBox {
                    objectName: "templateTextBox"
                    strong: false
                    width: parent.width
                    height: 190

                    Flickable {
                        id: textFlick

                        anchors.fill: parent
                        anchors.margins: 6
                        clip: true
                        contentWidth: width
                        contentHeight: textEdit.contentHeight
                        boundsBehavior: Flickable.StopAtBounds

                        TextEdit {
                            id: textEdit

                            objectName: "templateTextEditor"
                            width: textFlick.width
                            text: editor.form.text
                            textFormat: TextEdit.PlainText
                            wrapMode: TextEdit.Wrap
                            selectByMouse: true
                            font: Theme.fonts.sans(13)
                            color: Theme.palette.text
                            selectionColor: Theme.palette.selection
                            selectedTextColor: Theme.palette.text
                            LayoutMirroring.enabled: editor.form.rightToLeft
                            horizontalAlignment: TextEdit.AlignLeft
                            Accessible.name: (Language.code, Texts.l("Text"))
                            onTextChanged: if (text !== editor.form.text) editor.form.text = text
                            onCursorRectangleChanged: {
                                if (cursorRectangle.y < textFlick.contentY)
                                    textFlick.contentY = cursorRectangle.y
                                else if (cursorRectangle.y + cursorRectangle.height > textFlick.contentY + textFlick.height)
                                    textFlick.contentY = cursorRectangle.y + cursorRectangle.height - textFlick.height
                            }
                        }
                    }
                }
                // Placeholders read left to right in every language. The grid
                // is made afresh for every other set of them: they never
                // replace cells inside a grid that is being laid out.
                RemadeLayout {
                    id: placeholderCells
                    width: parent.width
                    model: editor.form.placeholders

                    sourceComponent: GridLayout {
                        id: grid

                        // A column holds the widest chip whole, and is never
                        // narrower than 120.
                        readonly property var chipLook: Looks.chip(Theme.skin, Theme.palette, "blue", true)
                        readonly property real cellWidth: Math.max(120, Math.ceil(widest.advanceWidth) + 2 * chipLook.paddingH + 2)

                        objectName: "placeholderGrid"
                        LayoutMirroring.enabled: false
                        LayoutMirroring.childrenInherit: true
                        width: parent.width
                        columns: Math.max(1, Math.floor((width + 6) / (cellWidth + 6)))
                        columnSpacing: 6
                        rowSpacing: 6

                        TextMetrics {
                            id: widest

                            font: grid.chipLook.font
                            // Monospaced: the longest name is the widest.
                            text: "{" + editor.form.placeholders.reduce((a, b) => b.length > a.length ? b : a, "") + "}"
                        }
                        Repeater {
                            model: placeholderCells.shown

                            AbstractButton {
                                id: placeholderButton

                                required property string modelData

                                objectName: "placeholder_" + modelData
                                Layout.preferredWidth: grid.cellWidth
                                Layout.fillWidth: true
                                hoverEnabled: true
                                implicitWidth: chip.implicitWidth
                                implicitHeight: chip.implicitHeight
                                Accessible.name: chip.label
                                ToolTip.visible: hovered
                                ToolTip.delay: 600
                                ToolTip.text: (Language.code, Texts.l("Add {%@} to the text", [modelData]))
                                onClicked: editor.form.addPlaceholder(modelData)

                                contentItem: Item {
                                    Chip {
                                        id: chip

                                        width: Math.min(implicitWidth, placeholderButton.width)
                                        label: "{" + placeholderButton.modelData + "}"
                                        tone: "blue"
                                        mono: true
                                    }
                                }
                            }
                        }
                    }
                }
                Text {
                    objectName: "strayWarning"
                    visible: text !== ""
                    width: parent.width
                    text: (Language.code, editor.form.strayWarning)
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    font: Theme.fonts.sans(12)
                    color: Theme.palette.check
                }
                Text {
                    objectName: "unpairedWarning"
                    visible: text !== ""
                    width: parent.width
                    text: (Language.code, editor.form.unpairedWarning)
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    font: Theme.fonts.sans(12)
                    color: Theme.palette.check
                }
            }
        }
        SettingRow {
            Layout.fillWidth: true
            label: (Language.code, Texts.l("Preview"))
            note: (Language.code, Texts.l("With sample data. What isn't a placeholder is underlined."))

            OutlinedBox {
                objectName: "previewBox"
                strong: false
                width: parent.width
                height: previewColumn.implicitHeight + 24
                LayoutMirroring.enabled: editor.form.rightToLeft
                LayoutMirroring.childrenInherit: true

                Column {
                    id: previewColumn

                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 8

                    Text {
                        objectName: "previewSubject"
                        width: parent.width
                        // Built from escaped pieces only.
                        text: (Language.code, editor.form.previewSubject)
                        textFormat: Text.StyledText
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: Theme.fonts.sans(13, Font.Medium)
                        color: Theme.palette.text
                    }
                    TextEdit {
                        objectName: "previewText"
                        width: parent.width
                        readOnly: true
                        selectByMouse: true
                        // Built from escaped pieces only.
                        text: (Language.code, editor.form.previewText)
                        textFormat: TextEdit.RichText
                        horizontalAlignment: TextEdit.AlignLeft
                        wrapMode: TextEdit.Wrap
                        font: Theme.fonts.sans(12.5)
                        color: Theme.palette.text
                        selectionColor: Theme.palette.selection
                        selectedTextColor: Theme.palette.text
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            spacing: 12

            UnderlineLink {
                objectName: "resetTemplateLink"
                visible: editor.form.removal === "reset"
                text: (Language.code, Texts.l("Reset to shipped"))
                onClicked: editor.form.resetTemplate()
            }
            UnderlineLink {
                objectName: "deleteTemplateLink"
                visible: editor.form.removal === "delete"
                text: (Language.code, Texts.l("Delete"))
                linkColor: Theme.palette.danger
                onClicked: editor.form.deleteTemplate()
            }
            UnderlineLink {
                objectName: "duplicateTemplateLink"
                text: (Language.code, Texts.l("Duplicate"))
                onClicked: editor.form.duplicateTemplate()
            }
            Item {
                Layout.fillWidth: true
            }
            PaperButton {
                objectName: "undoTemplateChanges"
                kind: "secondary"
                buttonHeight: 34
                enabled: editor.form.dirty
                text: (Language.code, Texts.l("Undo changes"))
                onClicked: editor.form.undoChanges()
            }
            PaperButton {
                objectName: "saveTemplate"
                kind: "primary"
                buttonHeight: 34
                enabled: editor.form.dirty
                text: (Language.code, Texts.l("Save"))
                onClicked: editor.form.save()
            }
        }
    }
}
