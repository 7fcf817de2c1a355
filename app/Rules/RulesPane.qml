import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Rules
import Kit

// The business's rules in order, with their switches, editing and import and export.
Item {
    id: pane

    objectName: "rulesPane"

    // The rule open in the editor: its id, or "new"; empty while none is.
    property string editing: ""
    property bool exporting: false

    readonly property RulesPaneModel rules: RulesPaneModel {
        model: AppModel
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 56
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        ColumnLayout {
            id: column

            x: 28
            y: 28
            width: scroller.width - 56
            spacing: 0

            Text {
                objectName: "rulesTitle"
                Layout.fillWidth: true
                text: (Language.code, Texts.l("Rules"))
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                font: Theme.fonts.serifText(28)
                color: Theme.palette.text
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.bottomMargin: 18
                text: (Language.code, Texts.l("A rule files documents the way you would: when a document matches all its conditions, its actions apply. Rules run top to bottom; the first one to set a category (or VAT, or kind) wins it."))
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                lineHeightMode: Text.FixedHeight
                lineHeight: font.pixelSize > 0 ? font.pixelSize + 6 : 18
                font: Theme.fonts.sans(12.5)
                color: Theme.palette.textSecondary
            }
            Text {
                objectName: "rulesEmpty"
                visible: rows.count === 0
                Layout.fillWidth: true
                Layout.bottomMargin: 12
                text: (Language.code, Texts.l("No rules yet. Vendor memory already files a vendor's next document like its last one; a rule is for what memory can't say, like “anything from *.hostpoint.ch is Hosting, reverse charge”."))
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                lineHeightMode: Text.FixedHeight
                lineHeight: font.pixelSize > 0 ? font.pixelSize + 6 : 18
                font: Theme.fonts.sans(12.5)
                color: Theme.palette.text
            }
            RowsColumn {
                spacing: 0
                visible: rows.count > 0

                Repeater {
                    id: rows

                    model: pane.rules.rows

                    RulesPaneRow {
                        width: parent ? parent.width : 0
                        height: Math.ceil(implicitHeight)
                        onToggled: on => pane.rules.setEnabled(rule.id, on)
                        onMoved: step => pane.rules.move(rule.id, step)
                        onEdited: pane.editing = rule.id
                        onRemoved: pane.rules.remove(rule.id)
                    }
                }
            }
            RowLayout {
                Layout.topMargin: 14
                spacing: 16

                PaperButton {
                    objectName: "rulesNew"
                    kind: "primary"
                    buttonHeight: 30
                    text: (Language.code, Texts.l("New rule…"))
                    onClicked: pane.editing = "new"
                }
                UnderlineLink {
                    objectName: "rulesExport"
                    text: (Language.code, Texts.l("Export…"))
                    onClicked: pane.exporting = true
                }
                UnderlineLink {
                    objectName: "rulesImport"
                    text: (Language.code, Texts.l("Import…"))
                    onClicked: pane.rules.beginImport()
                }
            }
            Text {
                objectName: "rulesProblem"
                visible: pane.rules.problem !== ""
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: pane.rules.problem
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                font: Theme.fonts.sans(12)
                color: Theme.palette.check
            }
            RulesCheckBox {
                objectName: "rulesSuggest"
                Layout.topMargin: 18
                Layout.fillWidth: true
                text: (Language.code, Texts.l("Suggest a rule after the same correction 3 times"))
                checked: pane.rules.suggestRules
                onToggled: on => pane.rules.setSuggestRules(on)
            }
        }
    }

    // The sheets open one at a time over the whole settings window, on a
    // dimmed ground that takes every click meant for the window.
    SheetLayer {
        id: sheets

        objectName: "rulesSheets"
        owner: pane
        open: editor.active || exportSheet.active || importSheet.active

        Loader {
            id: editor

            // Grows downwards only, as the dry run fills in, so the field
            // under the pointer stays there; scrolls when the window is short.
            anchors.horizontalCenter: parent.horizontalCenter
            y: sheets.steadyTop(item ? item.tallest : 0)
            width: item ? Math.min(item.implicitWidth, sheets.roomWidth) : 0
            height: item ? Math.min(item.implicitHeight, sheets.height - y - sheets.edge) : 0
            active: pane.editing !== ""
            focus: active
            sourceComponent: RuleEditor {
                ruleID: pane.editing === "new" ? "" : pane.editing
                onClosed: pane.editing = ""
            }
        }
        Loader {
            id: exportSheet

            anchors.centerIn: parent
            active: pane.exporting && !editor.active
            focus: active
            sourceComponent: RulesExportSheet {
                onClosed: pane.exporting = false
            }
        }
        Loader {
            id: importSheet

            anchors.centerIn: parent
            active: pane.rules.importing && !editor.active && !exportSheet.active
            focus: active
            sourceComponent: RulesImportSheet {
                plan: pane.rules.importPlan
                onClosed: pane.rules.endImport()
            }
        }
    }
}
