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

    Component {
        id: editorComponent

        EmailTemplateEditor {
            form: pane.form
        }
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
            RowsColumn {
                spacing: 0
                visible: templateSections.count > 0

                Repeater {
                    id: templateSections
                    model: (Language.code, pane.form.sections)

                    ColumnLayout {
                        id: section

                        required property var modelData

                        objectName: "templateSection_" + modelData.key
                        width: parent ? parent.width : 0
                        spacing: 0

                        SectionLabel {
                            objectName: "sectionTitle"
                            Layout.fillWidth: true
                            Layout.topMargin: section.modelData.key === "document" ? 0 : 20
                            Layout.bottomMargin: 4
                            label: section.modelData.title
                        }
                        RowsColumn {
                            spacing: 0
                            visible: templateRows.count > 0

                            Repeater {
                                id: templateRows
                                model: section.modelData.rows

                                ColumnLayout {
                                    required property var modelData

                                    width: parent ? parent.width : 0
                                    spacing: 0

                                    EmailTemplateRow {
                                        form: pane.form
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
