import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Rules
import Kit

// One rule written or changed: its name, conditions and actions, and a dry
// run of what it would do to the documents already there, refreshed as the
// rule is typed. `ruleID` names a stored rule (empty for a new one);
// `fromDraft` starts from the rule the model drafted from repeated
// corrections. Nothing is stored until a save succeeds; `closed` tells the
// presenter to take the sheet away (Cancel, Escape, or a save that worked).
FocusScope {
    id: editor

    objectName: "ruleEditor"

    property string ruleID: ""
    property bool fromDraft: false

    signal closed()

    readonly property RuleEditorForm form: RuleEditorForm {
        model: AppModel
        onSaved: editor.closed()
    }

    function saveAndApplyIfOffered() {
        if (form.canApply)
            form.save(true)
    }

    // The height the sheet reaches with a full dry run: it is placed for
    // that height, so it grows downwards as the dry run fills in.
    readonly property real tallest: 720

    implicitWidth: 640
    implicitHeight: 28 + column.implicitHeight + 14 + footer.implicitHeight + 28
    LayoutMirroring.enabled: Language.rightToLeft
    LayoutMirroring.childrenInherit: true

    Keys.onEscapePressed: editor.closed()
    Keys.onReturnPressed: saveAndApplyIfOffered()
    Keys.onEnterPressed: saveAndApplyIfOffered()

    Component.onCompleted: {
        form.begin(ruleID, fromDraft)
        nameField.forceActiveFocus()
    }

    // Opaque in both skins: nothing of the window shows through the fields.
    PopupCard {
        anchors.fill: parent
    }

    // Everything above the buttons scrolls when the window is too short for
    // it; the buttons stay at the foot.
    Flickable {
        id: body

        objectName: "ruleEditorBody"
        width: editor.width
        height: Math.max(0, editor.height - footer.height - 28 - 14)
        contentWidth: width
        contentHeight: 28 + column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: body.contentHeight > body.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }

        ColumnLayout {
            id: column

            x: 28
            y: 28
            width: editor.width - 56
            spacing: 14

            // In the skin's kicker style, as the sheets' kickers are.
            Kicker {
                objectName: "ruleEditorHeading"
                label: (Language.code, editor.form.heading)
                size: 11
                tracking: 0
                color: Theme.palette.textSecondary
                Accessible.role: Accessible.Heading
            }
            PaperField {
                id: nameField
                objectName: "ruleName"
                Layout.fillWidth: true
                tracksFocus: true
                compact: false
                font: Theme.fonts.sans(15)
                placeholderText: (Language.code, Texts.l("Rule name, e.g. Nimbusly hosting"))
                text: editor.form.name
                onTextEdited: editor.form.name = text
            }
            SectionLabel {
                objectName: "ruleConditionsLabel"
                label: (Language.code, Texts.l("When all of"))
            }
            RowsColumn {
                spacing: 14
                visible: conditionRows.count > 0

                Repeater {
                    id: conditionRows
                    model: editor.form.conditionCount

                    ConditionRow {
                        width: parent ? parent.width : 0
                        height: Math.ceil(implicitHeight)
                        form: editor.form
                    }
                }
            }
            UnderlineLink {
                objectName: "addCondition"
                active: true
                text: (Language.code, Texts.l("+ Condition"))
                onClicked: editor.form.addCondition()
            }
            SectionLabel {
                objectName: "ruleActionsLabel"
                Layout.topMargin: 6
                label: (Language.code, Texts.l("Then"))
            }
            RowsColumn {
                spacing: 14
                visible: actionRows.count > 0

                Repeater {
                    id: actionRows
                    model: editor.form.actionCount

                    ActionRow {
                        width: parent ? parent.width : 0
                        height: Math.ceil(implicitHeight)
                        form: editor.form
                    }
                }
            }
            UnderlineLink {
                objectName: "addAction"
                active: true
                text: (Language.code, Texts.l("+ Action"))
                onClicked: editor.form.addAction()
            }
            Text {
                objectName: "envelopeNote"
                visible: text !== ""
                Layout.fillWidth: true
                text: (Language.code, editor.form.envelopeNote)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.fonts.sans(11.5)
                lineHeightMode: Text.FixedHeight
                lineHeight: noteMetrics.height + 2
                color: Theme.palette.textSecondary
                horizontalAlignment: Text.AlignLeft

                FontMetrics {
                    id: noteMetrics
                    font: Theme.fonts.sans(11.5)
                }
            }
            Rectangle {
                objectName: "previewWell"
                Layout.fillWidth: true
                implicitHeight: well.implicitHeight + 24
                radius: Theme.metrics.cardRadius
                color: Theme.skin === "glass" ? Theme.palette.card : Theme.palette.hairline

                ColumnLayout {
                    id: well

                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 6

                    Text {
                        objectName: "previewSentence"
                        visible: editor.form.hasPreview
                        Layout.fillWidth: true
                        text: (Language.code, editor.form.previewSentence)
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.fonts.sans(12.5, Font.Medium)
                        color: Theme.palette.text
                        horizontalAlignment: Text.AlignLeft
                    }
                    RowsColumn {
                        spacing: 6
                        visible: previewRows.count > 0

                        Repeater {
                            id: previewRows
                            model: editor.form.previewRows

                            RowLayout {
                                id: previewRow

                                required property var modelData

                                width: parent ? parent.width : 0
                                spacing: 10

                                Text {
                                    Layout.preferredWidth: 150
                                    Layout.alignment: Qt.AlignVCenter
                                    text: previewRow.modelData.vendor
                                    textFormat: Text.PlainText
                                    maximumLineCount: 1
                                    elide: Text.ElideRight
                                    font: Theme.fonts.sans(12)
                                    color: Theme.palette.text
                                    horizontalAlignment: Text.AlignLeft
                                }
                                Text {
                                    Layout.preferredWidth: 50
                                    Layout.alignment: Qt.AlignVCenter
                                    text: previewRow.modelData.date
                                    textFormat: Text.PlainText
                                    maximumLineCount: 1
                                    font: Theme.fonts.mono(11)
                                    color: Theme.palette.textSecondary
                                    horizontalAlignment: Text.AlignLeft
                                }
                                Text {
                                    objectName: "previewChange"
                                    Layout.fillWidth: true
                                    Layout.alignment: Qt.AlignVCenter
                                    text: previewRow.modelData.text
                                    textFormat: Text.PlainText
                                    maximumLineCount: 1
                                    elide: Text.ElideRight
                                    font: Theme.fonts.sans(12)
                                    color: previewRow.modelData.untouched ? Theme.palette.textSecondary
                                                                          : Theme.palette.text
                                    horizontalAlignment: Text.AlignLeft
                                }
                            }
                        }
                    }
                }
            }
            Text {
                objectName: "ruleProblem"
                visible: text !== ""
                Layout.fillWidth: true
                text: editor.form.problem
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.fonts.sans(12)
                color: Theme.palette.check
                horizontalAlignment: Text.AlignLeft
            }
        }
    }

    RowLayout {
        id: footer

        x: 28
        y: editor.height - 28 - height
        width: editor.width - 56

        Item {
            Layout.fillWidth: true
        }
        PaperButton {
            objectName: "ruleCancel"
            kind: "secondary"
            buttonHeight: 34
            text: (Language.code, Texts.l("Cancel"))
            onClicked: editor.closed()
        }
        PaperButton {
            objectName: "ruleSave"
            kind: "secondary"
            buttonHeight: 34
            text: (Language.code, Texts.l("Save"))
            onClicked: editor.form.save(false)
        }
        PaperButton {
            objectName: "ruleSaveAndApply"
            visible: editor.form.offersApply
            // Waits for the dry run of the rule as it now stands.
            enabled: editor.form.canApply
            kind: "primary"
            buttonHeight: 34
            text: (Language.code, editor.form.applyTitle)
            onClicked: editor.form.save(true)
        }
    }
}

