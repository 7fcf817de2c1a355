import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Rules
import Kit

// What a rules file would change, with a choice per conflict. Everything
// shown comes from the plan the pane read; nothing is written until Import.
FocusScope {
    id: sheet

    objectName: "rulesImportSheet"

    // The plan of the file, as the rules pane hands it over.
    property var plan

    signal closed()

    readonly property RulesImportModel importer: RulesImportModel {
        model: AppModel
        plan: sheet.plan
    }

    function importNow() {
        if (importer.nothingNew)
            return
        if (importer.importNow())
            sheet.closed()
    }

    implicitWidth: 600
    implicitHeight: column.implicitHeight + 56
    width: implicitWidth
    height: implicitHeight

    Keys.onEscapePressed: sheet.closed()
    Keys.onReturnPressed: sheet.importNow()
    Keys.onEnterPressed: sheet.importNow()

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
            label: (Language.code, Texts.l("Import rules"))
            size: 11
            tracking: 0
            color: Theme.palette.textSecondary
        }
        Text {
            objectName: "rulesImportTitle"
            Layout.fillWidth: true
            text: (Language.code, sheet.importer.title)
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            font: Theme.fonts.serifText(26)
            color: Theme.palette.text
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            Layout.fillWidth: true
            text: (Language.code, Texts.l("Nothing is deleted. New rules go after yours; categories and vendors are matched by name."))
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            font: Theme.fonts.sans(12.5)
            color: Theme.palette.textSecondary
        }
        Flickable {
            id: changes

            objectName: "rulesImportChanges"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(content.implicitHeight, 300)
            contentWidth: width
            contentHeight: content.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar {
                policy: changes.contentHeight > changes.height ? ScrollBar.AlwaysOn
                                                               : ScrollBar.AsNeeded
            }

            ColumnLayout {
                id: content

                width: changes.width - 12
                spacing: 10

                RowsColumn {
                    spacing: 10
                    visible: importSections.count > 0

                    Repeater {
                        id: importSections
                        model: (Language.code, sheet.importer.sections)

                        ColumnLayout {
                            required property var modelData

                            objectName: "rulesImportSection"
                            width: parent ? parent.width : 0
                            spacing: 3

                            Text {
                                Layout.fillWidth: true
                                text: modelData.heading
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignLeft
                                font: Theme.fonts.sans(12.5, Font.Medium)
                                color: Theme.palette.text
                            }
                            Text {
                                Layout.fillWidth: true
                                text: modelData.items
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignLeft
                                wrapMode: Text.Wrap
                                font: Theme.fonts.sans(12)
                                color: Theme.palette.textSecondary
                            }
                        }
                    }
                }
                SectionLabel {
                    objectName: "rulesImportConflictsLabel"
                    visible: conflicts.count > 0
                    Layout.topMargin: 6
                    label: (Language.code, Texts.l("Different here and in the file"))
                }
                RowsColumn {
                    spacing: 10
                    visible: conflicts.count > 0

                    Repeater {
                        id: conflicts

                        model: sheet.importer.conflicts

                        Item {
                            id: conflict

                            required property var modelData

                            objectName: "rulesImportConflict"
                            width: parent ? parent.width : 0
                            height: Math.ceil(implicitHeight)
                            implicitHeight: conflictLine.implicitHeight + 8

                            RowLayout {
                                id: conflictLine

                                y: 4
                                width: conflict.width
                                spacing: 12

                                Text {
                                    Layout.fillWidth: true
                                    Layout.alignment: Qt.AlignBaseline
                                    text: conflict.modelData.text
                                    textFormat: Text.PlainText
                                    horizontalAlignment: Text.AlignLeft
                                    wrapMode: Text.Wrap
                                    font: Theme.fonts.sans(12.5)
                                    color: Theme.palette.text
                                }
                                Item {
                                    Layout.minimumWidth: 8
                                }
                                PaperPicker {
                                    objectName: "rulesImportChoice"
                                    Layout.alignment: Qt.AlignBaseline
                                    title: (Language.code, Texts.l("Keep"))
                                    options: (Language.code, sheet.importer.choices)
                                    selection: conflict.modelData.useFile
                                    onActivated: value => sheet.importer.setUseFile(conflict.modelData.id, value)
                                }
                            }
                            Rule {
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.bottom: parent.bottom
                                color: Theme.palette.rule
                            }
                        }
                    }
                }
            }
        }
        Text {
            objectName: "rulesImportProblem"
            visible: sheet.importer.problem !== ""
            Layout.fillWidth: true
            text: sheet.importer.problem
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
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
                objectName: "rulesImportCancel"
                kind: "secondary"
                buttonHeight: 34
                text: (Language.code, Texts.l("Cancel"))
                onClicked: sheet.closed()
            }
            PaperButton {
                objectName: "rulesImportConfirm"
                kind: "primary"
                buttonHeight: 34
                enabled: !sheet.importer.nothingNew
                text: (Language.code, Texts.l("Import"))
                onClicked: sheet.importNow()
            }
        }
    }
}
