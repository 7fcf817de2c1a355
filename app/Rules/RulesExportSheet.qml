import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Rules
import Kit

// Writing the rules and categories to a file. Whether vendors' VAT numbers
// and IBANs go in is asked each time, off to begin with: the file is not
// encrypted.
FocusScope {
    id: sheet

    objectName: "rulesExportSheet"

    signal closed()

    readonly property RulesExportModel exporter: RulesExportModel {
        model: AppModel
    }

    function exportNow() {
        if (exporter.exportNow())
            sheet.closed()
    }

    implicitWidth: 520
    implicitHeight: column.implicitHeight + 56
    width: implicitWidth
    height: implicitHeight

    Keys.onEscapePressed: sheet.closed()
    Keys.onReturnPressed: sheet.exportNow()
    Keys.onEnterPressed: sheet.exportNow()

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
            label: (Language.code, Texts.l("Export rules"))
            size: 11
            tracking: 0
            color: Theme.palette.textSecondary
        }
        Text {
            objectName: "rulesExportTitle"
            Layout.fillWidth: true
            text: (Language.code, Texts.l("Your rules, categories and vendors, as a file."))
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            font: Theme.fonts.serifText(24)
            color: Theme.palette.text
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        WarningNote {
            objectName: "rulesExportWarning"
            Layout.fillWidth: true
            text: (Language.code, Texts.l("The file is plain text, not encrypted like your store. It holds names, codes and rules, no documents."))
        }
        RulesCheckBox {
            objectName: "rulesExportIdentifiers"
            Layout.fillWidth: true
            text: (Language.code, Texts.l("Include vendors' VAT numbers and IBANs"))
            checked: sheet.exporter.includeIdentifiers
            onToggled: on => sheet.exporter.includeIdentifiers = on
        }
        Text {
            objectName: "rulesExportProblem"
            visible: sheet.exporter.problem !== ""
            Layout.fillWidth: true
            text: sheet.exporter.problem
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
                objectName: "rulesExportCancel"
                kind: "secondary"
                buttonHeight: 34
                text: (Language.code, Texts.l("Cancel"))
                onClicked: sheet.closed()
            }
            PaperButton {
                objectName: "rulesExportConfirm"
                kind: "primary"
                buttonHeight: 34
                text: (Language.code, Texts.l("Export…"))
                onClicked: sheet.exportNow()
            }
        }
    }
}
