import QtQuick
import QtQuick.Layouts
import Kit
import Rizozazez
import Rizozazez.Mailbox

// Which folders of one mailbox are read: the server's folders as a
// checklist, ticked as the mailbox reads them; Save stores the ticked names.
// Nothing changes on the server.
FocusScope {
    id: sheet
    objectName: "folderChooser"

    // The mailbox's source id.
    property alias sourceID: chooser.sourceID

    signal dismissed()

    readonly property FolderChooserForm form: FolderChooserForm {
        id: chooser
        model: AppModel
        onCloseRequested: sheet.dismissed()
    }

    width: 560
    height: 560
    Keys.onEscapePressed: sheet.dismissed()
    Keys.onReturnPressed: form.save()
    Keys.onEnterPressed: form.save()

    PopupCard {
        anchors.fill: parent
    }

    ColumnLayout {
        x: 32
        y: 32
        width: sheet.width - 64
        height: sheet.height - 64
        spacing: 18

        ColumnLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 14
            spacing: 8

            Kicker {
                label: sheet.form.kicker
                size: 11
                tracking: 0
                color: Theme.palette.textSecondary
            }
            Text {
                Layout.fillWidth: true
                text: Texts.l("Which folders to read")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.fonts.serif(30)
                color: Theme.palette.text
            }
        }

        Text {
            objectName: "loadingLine"
            visible: sheet.form.loading
            text: Texts.l("Asking the server for its folders…")
            textFormat: Text.PlainText
            font: Theme.fonts.mono(11)
            color: Theme.palette.textSecondary
        }
        WarningNote {
            objectName: "folderError"
            Layout.fillWidth: true
            visible: !sheet.form.loading && sheet.form.error !== ""
            text: sheet.form.error
        }
        ListView {
            objectName: "folderList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !sheet.form.loading && sheet.form.error === ""
            clip: true
            model: sheet.form.rows

            delegate: Hoverable {
                id: row

                required property var modelData
                required property int index

                width: ListView.view.width
                height: line.implicitHeight + 16
                inset: 4
                cornerRadius: 3

                RowLayout {
                    id: line
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8

                    Rectangle {
                        objectName: "folderCheck"
                        Layout.preferredWidth: 14
                        Layout.preferredHeight: 14
                        radius: 3
                        color: row.modelData.selected ? Theme.palette.controlTint : "transparent"
                        border.width: 1
                        border.color: row.modelData.selected ? Theme.palette.controlTint
                                                              : Theme.palette.textSecondary
                        Accessible.role: Accessible.CheckBox
                        Accessible.name: row.modelData.name
                        Accessible.checked: row.modelData.selected

                        Text {
                            anchors.centerIn: parent
                            visible: row.modelData.selected
                            text: "✓"
                            font: Theme.fonts.sans(11, Font.Bold)
                            color: Theme.palette.ground
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        text: row.modelData.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Theme.fonts.sans(13)
                        color: Theme.palette.text
                    }
                    Text {
                        visible: text !== ""
                        text: row.modelData.use
                        textFormat: Text.PlainText
                        font: Theme.fonts.mono(11)
                        color: Theme.palette.textSecondary
                    }
                }
                Rule {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    color: Theme.palette.rule
                }
                TapHandler {
                    onTapped: sheet.form.setSelected(row.index, !row.modelData.selected)
                }
            }
        }
        Item {
            Layout.fillHeight: true
            visible: sheet.form.loading || sheet.form.error !== ""
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            Text {
                Layout.fillWidth: true
                objectName: "folderHint"
                text: sheet.form.hint
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                lineHeight: 1.2
                font: Theme.fonts.sans(11)
                color: Theme.palette.textSecondary
            }
            PaperButton {
                objectName: "cancelButton"
                kind: "secondary"
                buttonHeight: 34
                text: Texts.l("Cancel")
                onClicked: sheet.dismissed()
            }
            PaperButton {
                objectName: "saveButton"
                kind: "primary"
                buttonHeight: 34
                enabled: sheet.form.canSave
                text: Texts.l("Save")
                onClicked: sheet.form.save()
            }
        }
    }
}
