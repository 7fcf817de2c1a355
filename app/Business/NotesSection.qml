import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Accountant
import Kit
import Rules

// The document's notes between the owner and the accountant, oldest first,
// each with its resolved mark, and a field for a new one. Notes are written
// in read-only copies and archived businesses too.
Item {
    id: section
    objectName: "notesSection"

    property string documentID
    property alias draft: field.text

    readonly property NotesList list: NotesList {
        model: AppModel
        documentID: section.documentID
    }

    // A resolved note is struck through.
    function noteFont(struck) {
        const font = Theme.fonts.sans(12.5)
        font.strikeout = struck
        return font
    }

    function add() {
        section.list.add(field.text)
        field.text = ""
    }

    implicitHeight: column.implicitHeight + 2 * 10

    Rule {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        color: Theme.palette.rule
    }

    ColumnLayout {
        id: column

        y: 10
        width: section.width
        spacing: 8

        SectionLabel {
            objectName: "notesHeading"
            label: (Language.code, section.list.heading)
        }
        RowsColumn {
            spacing: column.spacing
            visible: noteRows.count > 0

            Repeater {
                id: noteRows
                model: section.list.notes

                RowLayout {
                    required property var modelData

                    objectName: "noteRow"
                    width: parent ? parent.width : 0
                    spacing: 10

                    RulesCheckBox {
                        objectName: "noteResolved"
                        Layout.alignment: Qt.AlignTop
                        checked: modelData.resolved
                        ToolTip.visible: hovered
                        ToolTip.delay: 800
                        ToolTip.text: (Language.code, modelData.help)
                        Accessible.name: modelData.help
                        onToggled: on => section.list.setResolved(modelData.id, on)
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        spacing: 2

                        Text {
                            objectName: "noteText"
                            Layout.fillWidth: true
                            text: modelData.text
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            wrapMode: Text.Wrap
                            font: section.noteFont(modelData.resolved)
                            color: modelData.resolved ? Theme.palette.textSecondary
                                                      : Theme.palette.text
                        }
                        Text {
                            objectName: "noteLine"
                            Layout.fillWidth: true
                            // Author, role and age in the reading order of the
                            // interface, whatever script the name is in.
                            text: (Language.rightToLeft ? "\u200F" : "") + modelData.line
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                            font: Theme.fonts.mono(10)
                            color: Theme.palette.textSecondary
                        }
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            PaperField {
                id: field
                objectName: "noteField"
                Layout.fillWidth: true
                tracksFocus: true
                compact: true
                font: Theme.fonts.sans(12.5)
                placeholderText: (Language.code, section.list.placeholder)
                Keys.onReturnPressed: section.add()
                Keys.onEnterPressed: section.add()
            }
            UnderlineLink {
                objectName: "addNote"
                enabled: section.list.canAdd(field.text)
                text: (Language.code, Texts.l("Add"))
                onClicked: section.add()
            }
        }
    }
}
