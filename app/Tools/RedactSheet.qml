import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Redact
import Kit

// Boxes drawn over the pages, then a redacted copy saved and verified. The
// boxes live only while the sheet is open; a refused redaction keeps the
// sheet open with its reason and the boxes as they were.
FocusScope {
    id: sheet

    objectName: "redactSheet"

    // The sheet is done and closes.
    signal dismissed()

    // The document the sheet works on.
    property string documentID
    readonly property alias presenter: redaction

    function cancel() {
        // The copy being made cannot be called back: the sheet waits for it.
        if (!redaction.working)
            sheet.dismissed()
    }

    implicitWidth: 860
    implicitHeight: 760

    Keys.onEscapePressed: sheet.cancel()

    RedactSheetPresenter {
        id: redaction

        objectName: "redactSheetPresenter"
        model: AppModel
        documentID: sheet.documentID
        onRedacted: sheet.dismissed()
    }

    // The pages are read when the sheet opens.
    Component.onCompleted: redaction.load()

    LayoutMirroring.enabled: Language.rightToLeft
    LayoutMirroring.childrenInherit: true

    PopupCard {
        anchors.fill: parent
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 12

        RowLayout {
            Layout.fillWidth: true

            Text {
                objectName: "redactTitle"
                Layout.alignment: Qt.AlignBaseline
                text: (Language.code, Texts.l("Redact"))
                textFormat: Text.PlainText
                font: Theme.fonts.serifText(26)
                color: Theme.palette.text
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Item {
                Layout.fillWidth: true
            }
            Text {
                objectName: "redactExplanation"
                Layout.alignment: Qt.AlignBaseline
                Layout.maximumWidth: 420
                text: (Language.code, Texts.l("Drag over what must go. The copy's redacted pages become pictures, so nothing under a box survives."))
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignRight
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: Theme.fonts.sans(12)
                color: Theme.palette.textSecondary
            }
        }

        RedactPageArea {
            Layout.fillWidth: true
            Layout.fillHeight: true
            presenter: redaction
        }

        RowLayout {
            objectName: "redactBottomRow"
            Layout.fillWidth: true
            spacing: 14

            PlainTextButton {
                objectName: "redactPreviousPage"
                visible: redaction.pageCount >= 2
                inset: 4
                enabled: redaction.page > 0
                Accessible.name: (Language.code, Texts.l("Previous page"))
                Icon {
                    name: Language.rightToLeft ? "chevron-right" : "chevron-left"
                    size: 12
                    color: Theme.palette.text
                }
                onClicked: redaction.page = Math.max(redaction.page - 1, 0)
            }
            Text {
                objectName: "redactPageLine"
                visible: redaction.pageCount >= 2
                text: (Language.code, redaction.pageLine)
                textFormat: Text.PlainText
                font: Theme.fonts.mono(11)
                color: Theme.palette.textSecondary
            }
            PlainTextButton {
                objectName: "redactNextPage"
                visible: redaction.pageCount >= 2
                inset: 4
                enabled: redaction.page + 1 < redaction.pageCount
                Accessible.name: (Language.code, Texts.l("Next page"))
                Icon {
                    name: Language.rightToLeft ? "chevron-left" : "chevron-right"
                    size: 12
                    color: Theme.palette.text
                }
                onClicked: redaction.page = Math.min(redaction.page + 1, redaction.pageCount - 1)
            }
            Text {
                objectName: "redactCountLine"
                text: (Language.code, redaction.countLine)
                textFormat: Text.PlainText
                font: Theme.fonts.mono(11)
                color: Theme.palette.textSecondary
            }
            UnderlineLink {
                objectName: "redactUndo"
                enabled: redaction.canUndo
                text: (Language.code, Texts.l("Undo last box"))
                onClicked: redaction.undo()
            }
            Item {
                Layout.fillWidth: true
            }
            Text {
                objectName: "redactProblem"
                visible: redaction.problem !== "" || redaction.working
                Layout.fillWidth: true
                Layout.maximumWidth: 300
                text: redaction.working ? (Language.code, redaction.workingLine) : redaction.problem
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: Theme.fonts.sans(12)
                color: redaction.working ? Theme.palette.textSecondary : Theme.palette.check
            }
            PaperButton {
                objectName: "redactCancel"
                kind: "secondary"
                buttonHeight: 34
                enabled: !redaction.working
                text: (Language.code, Texts.l("Cancel"))
                onClicked: sheet.cancel()
            }
            PaperButton {
                objectName: "redactSave"
                kind: "primary"
                buttonHeight: 34
                enabled: redaction.canRedact
                text: (Language.code, Texts.l("Redact and save copy"))
                onClicked: redaction.redact()
            }
        }
    }
}
