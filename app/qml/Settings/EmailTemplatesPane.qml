import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.SettingsPanes
import Kit

// The settings window's e-mail templates pane: the business's templates by
// purpose, one open at a time in an editor under its row with a live
// preview in the template's own language, and the template operations.
Item {
    id: pane

    objectName: "emailTemplatesPane"

    readonly property EmailTemplateSettings form: EmailTemplateSettings {
        model: AppModel
        checkColor: "" + Theme.palette.check
    }

    // One template's row: the whole row opens or closes its editor.
    component TemplateRow: AbstractButton {
        id: templateRow

        property var template

        objectName: "templateRow"
        hoverEnabled: true
        implicitHeight: rowLine.implicitHeight + 16
        Accessible.name: template.name
        onClicked: pane.form.toggle(template.id)

        background: Item {
            Rule {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                color: Theme.palette.rule
            }
        }
        contentItem: Item {
            RowLayout {
                id: rowLine

                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10

                Text {
                    objectName: "templateName"
                    // Whole unless the row is too narrow for it.
                    Layout.preferredWidth: Math.ceil(implicitWidth)
                    Layout.minimumWidth: Math.min(Math.ceil(implicitWidth), 120)
                    text: templateRow.template.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: Theme.fonts.sans(13, templateRow.template.open ? Font.Medium : Font.Normal)
                    color: Theme.palette.text
                }
                Chip {
                    objectName: "languageChip"
                    label: templateRow.template.language
                    tone: "grey"
                    mono: true
                }
                Chip {
                    objectName: "editedChip"
                    visible: templateRow.template.edited
                    label: (Language.code, Texts.l("Edited"))
                    tone: "amber"
                }
                Item {
                    Layout.fillWidth: true
                }
                Text {
                    objectName: "templateSubject"
                    Layout.preferredWidth: Math.min(300, Math.ceil(implicitWidth))
                    Layout.minimumWidth: Math.min(Math.ceil(implicitWidth), 60)
                    text: templateRow.template.subject
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignRight
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: Theme.fonts.sans(12)
                    color: Theme.palette.textSecondary
                }
                Icon {
                    name: templateRow.template.open ? "chevron-up" : "chevron-down"
                    size: 9
                    color: Theme.palette.textSecondary
                }
            }
        }
    }

    // The open template's editor: its name, subject and text, the
    // placeholders, what is left as typed, the preview and the actions.
    component TemplateEditor: Item {
        id: editor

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
                    text: pane.form.name
                    Accessible.name: (Language.code, Texts.l("Name"))
                    onTextEdited: pane.form.name = text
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
                    text: pane.form.subject
                    Accessible.name: (Language.code, Texts.l("Subject"))
                    LayoutMirroring.enabled: pane.form.rightToLeft
                    horizontalAlignment: TextInput.AlignLeft
                    onTextEdited: pane.form.subject = text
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
                                text: pane.form.text
                                textFormat: TextEdit.PlainText
                                wrapMode: TextEdit.Wrap
                                selectByMouse: true
                                font: Theme.fonts.sans(13)
                                color: Theme.palette.text
                                selectionColor: Theme.palette.selection
                                selectedTextColor: Theme.palette.text
                                LayoutMirroring.enabled: pane.form.rightToLeft
                                horizontalAlignment: TextEdit.AlignLeft
                                Accessible.name: (Language.code, Texts.l("Text"))
                                onTextChanged: if (text !== pane.form.text) pane.form.text = text
                                onCursorRectangleChanged: {
                                    if (cursorRectangle.y < textFlick.contentY)
                                        textFlick.contentY = cursorRectangle.y
                                    else if (cursorRectangle.y + cursorRectangle.height > textFlick.contentY + textFlick.height)
                                        textFlick.contentY = cursorRectangle.y + cursorRectangle.height - textFlick.height
                                }
                            }
                        }
                    }
                    // Placeholders read left to right in every language.
                    GridLayout {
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
                            text: "{" + pane.form.placeholders.reduce((a, b) => b.length > a.length ? b : a, "") + "}"
                        }
                        Repeater {
                            model: pane.form.placeholders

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
                                onClicked: pane.form.addPlaceholder(modelData)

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
                    Text {
                        objectName: "strayWarning"
                        visible: text !== ""
                        width: parent.width
                        text: (Language.code, pane.form.strayWarning)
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
                        text: (Language.code, pane.form.unpairedWarning)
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
                    LayoutMirroring.enabled: pane.form.rightToLeft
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
                            text: (Language.code, pane.form.previewSubject)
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
                            text: (Language.code, pane.form.previewText)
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
                    visible: pane.form.removal === "reset"
                    text: (Language.code, Texts.l("Reset to shipped"))
                    onClicked: pane.form.resetTemplate()
                }
                UnderlineLink {
                    objectName: "deleteTemplateLink"
                    visible: pane.form.removal === "delete"
                    text: (Language.code, Texts.l("Delete"))
                    linkColor: Theme.palette.danger
                    onClicked: pane.form.deleteTemplate()
                }
                UnderlineLink {
                    objectName: "duplicateTemplateLink"
                    text: (Language.code, Texts.l("Duplicate"))
                    onClicked: pane.form.duplicateTemplate()
                }
                Item {
                    Layout.fillWidth: true
                }
                PaperButton {
                    objectName: "undoTemplateChanges"
                    kind: "secondary"
                    buttonHeight: 34
                    enabled: pane.form.dirty
                    text: (Language.code, Texts.l("Undo changes"))
                    onClicked: pane.form.undoChanges()
                }
                PaperButton {
                    objectName: "saveTemplate"
                    kind: "primary"
                    buttonHeight: 34
                    enabled: pane.form.dirty
                    text: (Language.code, Texts.l("Save"))
                    onClicked: pane.form.save()
                }
            }
        }
    }

    Component {
        id: editorComponent

        TemplateEditor {}
    }

    Flickable {
        id: scroller

        objectName: "templatesScroller"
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
                title: (Language.code, Texts.l("Email templates"))
                text: (Language.code, Texts.l("The words of the mails Rizozazez Zudur opens in your mail app. Each person gets the one in the language they read (their \"Writes in\"); you can still change it in the Email… sheet. Plain text: your mail app adds your signature."))
            }
            Repeater {
                model: (Language.code, pane.form.sections)

                ColumnLayout {
                    id: section

                    required property var modelData

                    objectName: "templateSection_" + modelData.key
                    Layout.fillWidth: true
                    spacing: 0

                    SectionLabel {
                        objectName: "sectionTitle"
                        Layout.fillWidth: true
                        Layout.topMargin: section.modelData.key === "document" ? 0 : 20
                        Layout.bottomMargin: 4
                        label: section.modelData.title
                    }
                    Repeater {
                        model: section.modelData.rows

                        ColumnLayout {
                            required property var modelData

                            Layout.fillWidth: true
                            spacing: 0

                            TemplateRow {
                                Layout.fillWidth: true
                                template: modelData
                            }
                            Loader {
                                Layout.fillWidth: true
                                active: modelData.open
                                visible: active
                                sourceComponent: editorComponent
                            }
                        }
                    }
                }
            }
            InlineProblem {
                objectName: "templateProblem"
                Layout.fillWidth: true
                text: pane.form.problem
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 18
                spacing: 12

                PaperButton {
                    objectName: "newTemplateButton"
                    kind: "secondary"
                    buttonHeight: 34
                    text: (Language.code, Texts.l("New template"))
                    onClicked: pane.form.newTemplate()
                }
                Text {
                    Layout.fillWidth: true
                    text: (Language.code, Texts.l("Your own templates can be chosen for any mail."))
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    font: Theme.fonts.sans(12)
                    color: Theme.palette.textSecondary
                }
            }
        }
    }
}
