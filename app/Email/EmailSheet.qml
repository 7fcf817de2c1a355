import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Layouts
import Kit
import Rizozazez
import Rizozazez.Email

// The e-mail sheet: recipients, template, subject and text, the attached
// copies with their sizes, compressing and splitting, and the hand-off to
// the mail program or saving the files instead. It works on its own copy of
// the model's draft; the model closing the draft closes it.
FocusScope {
    id: sheet
    objectName: "emailSheet"

    signal dismissed()

    readonly property EmailSheetForm form: EmailSheetForm {
        model: AppModel
        onPresentChanged: if (!present) sheet.dismissed()
    }

    width: 620
    height: column.implicitHeight + 56
    Keys.onEscapePressed: form.cancel()
    // Return hands the draft over from anywhere but the text, which takes it
    // for a new line.
    Keys.onReturnPressed: form.openInMail()
    Keys.onEnterPressed: form.openInMail()

    function paletteColour(role) {
        return role === "good" ? Theme.palette.good
             : role === "check" ? Theme.palette.check
             : role === "danger" ? Theme.palette.danger
             : Theme.palette.textSecondary
    }

    PopupCard {
        anchors.fill: parent
    }

    ColumnLayout {
        id: column
        x: 28
        y: 28
        width: sheet.width - 56
        spacing: 14

        Kicker {
            objectName: "emailKicker"
            Layout.fillWidth: true
            label: sheet.form.kicker
            size: 11
            tracking: 0
            elide: Text.ElideRight
            color: Theme.palette.textSecondary
        }
        Text {
            Layout.fillWidth: true
            text: (Language.code, Texts.l("Email…"))
            textFormat: Text.PlainText
            font: Theme.fonts.serif(26)
            color: Theme.palette.text
        }

        // To.
        EmailRow {
            label: (Language.code, Texts.l("To"))

            RowLayout {
                width: parent.width
                spacing: 8

                PaperField {
                    id: toField
                    objectName: "toField"
                    Layout.fillWidth: true
                    focus: true
                    font: Theme.fonts.sans(13)
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                    placeholderText: "name@example.com"
                    text: sheet.form.to
                    onTextEdited: sheet.form.changeRecipient(text)
                }
                Hoverable {
                    objectName: "contactsButton"
                    visible: sheet.form.contacts.length > 0
                    inset: 4
                    cornerRadius: 3
                    implicitWidth: 22
                    implicitHeight: 22
                    Controls.ToolTip.visible: hovered
                    Controls.ToolTip.delay: 600
                    Controls.ToolTip.text: (Language.code, Texts.l("Choose a contact"))
                    Icon {
                        anchors.centerIn: parent
                        name: "person-crop-circle"
                        size: 14
                        color: Theme.palette.textSecondary
                    }
                    TapHandler {
                        onTapped: contactsMenu.popup()
                    }
                    Accessible.role: Accessible.Button
                    Accessible.name: (Language.code, Texts.l("Choose a contact"))

                    ThemedMenu {
                        id: contactsMenu
                        objectName: "contactsMenu"

                        Instantiator {
                            model: sheet.form.contacts
                            delegate: ThemedMenuItem {
                                required property var modelData
                                required property int index
                                text: modelData.label
                                onTriggered: sheet.form.chooseContact(index)
                            }
                            onObjectAdded: (index, object) => contactsMenu.insertItem(index, object)
                            onObjectRemoved: (index, object) => contactsMenu.removeItem(object)
                        }
                    }
                }
            }
        }

        // Template.
        EmailRow {
            label: (Language.code, Texts.l("Template"))

            RowLayout {
                width: parent.width
                spacing: 10

                PaperPicker {
                    objectName: "templatePicker"
                    title: (Language.code, Texts.l("Template"))
                    options: sheet.form.templateOptions
                    selection: sheet.form.templateID
                    onActivated: value => sheet.form.chooseTemplate(value)
                }
                Text {
                    objectName: "editedNote"
                    visible: sheet.form.edited
                    text: (Language.code, Texts.l("Edited for this message"))
                    textFormat: Text.PlainText
                    font: Theme.fonts.sans(12)
                    color: Theme.palette.textSecondary
                }
                Item {
                    Layout.fillWidth: true
                }
            }
        }

        // Subject.
        EmailRow {
            label: (Language.code, Texts.l("Subject"))

            PaperField {
                objectName: "subjectField"
                width: parent.width
                font: Theme.fonts.sans(13)
                placeholderText: (Language.code, Texts.l("Subject"))
                text: sheet.form.subject
                horizontalAlignment: sheet.form.rightToLeft ? TextInput.AlignRight : TextInput.AlignLeft
                LayoutMirroring.enabled: false
                onTextEdited: sheet.form.setSubject(text)
                // A filled-in subject is read from its start.
                onTextChanged: if (!activeFocus) cursorPosition = 0
            }
        }

        // The text.
        Rectangle {
            readonly property var look: Looks.field(Theme.skin, Theme.palette, false, false, false)

            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(180, Math.min(260, bodyEdit.contentHeight + 16))
            radius: look.radius
            color: look.fill
            border.color: look.border
            border.width: look.borderWidth

            Flickable {
                id: bodyFlick
                anchors.fill: parent
                anchors.margins: 8
                clip: true
                contentWidth: width
                contentHeight: bodyEdit.contentHeight
                boundsBehavior: Flickable.StopAtBounds

                TextEdit {
                    id: bodyEdit
                    objectName: "bodyEditor"
                    width: bodyFlick.width
                    text: sheet.form.body
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    selectByMouse: true
                    font: Theme.fonts.sans(13)
                    color: Theme.palette.text
                    selectionColor: Theme.palette.selection
                    selectedTextColor: Theme.palette.text
                    horizontalAlignment: sheet.form.rightToLeft ? TextEdit.AlignRight : TextEdit.AlignLeft
                    LayoutMirroring.enabled: false
                    Accessible.name: (Language.code, Texts.l("Message"))
                    onTextChanged: if (text !== sheet.form.body) sheet.form.setBody(text)
                    onCursorRectangleChanged: {
                        if (cursorRectangle.y < bodyFlick.contentY)
                            bodyFlick.contentY = cursorRectangle.y
                        else if (cursorRectangle.y + cursorRectangle.height > bodyFlick.contentY + bodyFlick.height)
                            bodyFlick.contentY = cursorRectangle.y + cursorRectangle.height - bodyFlick.height
                    }
                }
            }
        }

        // The attachments.
        Text {
            objectName: "noAttachment"
            visible: sheet.form.attachments.length === 0
            text: (Language.code, Texts.l("No attachment."))
            textFormat: Text.PlainText
            font: Theme.fonts.sans(12)
            color: Theme.palette.textSecondary
        }
        ColumnLayout {
            objectName: "attachmentsList"
            Layout.fillWidth: true
            visible: sheet.form.attachments.length > 0
            spacing: 0

            SectionLabel {
                Layout.bottomMargin: 4
                label: (Language.code, Texts.l("Attachments"))
            }
            RowsColumn {
                visible: attachmentRows.count > 0

                Repeater {
                    id: attachmentRows
                    model: sheet.form.attachments

                    EmailAttachmentRow {
                        required property var modelData
                        required property int index
                        width: parent ? parent.width : 0
                        height: Math.ceil(implicitHeight)
                        entry: modelData
                        onCopyChosen: choice => sheet.form.chooseCopy(index, choice)
                    }
                }
            }
            EmailSizeLine {
                Layout.fillWidth: true
                Layout.topMargin: 8
                form: sheet.form
                dotColour: sheet.paletteColour(sheet.form.dotRole)
                noteColour: sheet.paletteColour(sheet.form.sizeNoteRole)
            }
        }

        Text {
            objectName: "sheetError"
            Layout.fillWidth: true
            visible: sheet.form.error.length > 0
            text: sheet.form.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.fonts.sans(12)
            color: Theme.palette.danger
        }

        // The buttons.
        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            PaperButton {
                objectName: "saveInsteadButton"
                visible: sheet.form.attachments.length > 0
                kind: "secondary"
                buttonHeight: 34
                text: (Language.code, Texts.l("Save instead…"))
                onClicked: sheet.form.saveInstead()
            }
            Item {
                Layout.fillWidth: true
            }
            PaperButton {
                objectName: "cancelButton"
                kind: "secondary"
                buttonHeight: 34
                text: (Language.code, Texts.l("Cancel"))
                onClicked: sheet.form.cancel()
            }
            PaperButton {
                objectName: "openInMailButton"
                kind: "primary"
                buttonHeight: 34
                text: (Language.code, Texts.l("Open in mail program"))
                enabled: !sheet.form.handing
                onClicked: sheet.form.openInMail()
            }
        }

        Text {
            Layout.fillWidth: true
            text: (Language.code,
                   Texts.l("Rizozazez Zudur doesn't send mail: your mail app opens with this message, and you press Send there."))
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.fonts.sans(11)
            color: Theme.palette.textSecondary
        }
    }
}
