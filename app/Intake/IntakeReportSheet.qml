import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Intake
import Kit

// The files of the last run added by hand that brought nothing, each with
// why: not a document, set aside inside an archive or e-mail, or failed to
// be read or taken in. "OK" (Return or Escape) closes it.
FocusScope {
    id: sheet

    objectName: "intakeReportSheet"

    readonly property IntakeReportPresenter report: IntakeReportPresenter {
        model: AppModel
    }

    // The sheet closed: the window takes it away.
    signal dismissed()

    implicitWidth: 520
    implicitHeight: column.implicitHeight + 56

    Keys.onEscapePressed: sheet.dismissed()
    Keys.onReturnPressed: sheet.dismissed()
    Keys.onEnterPressed: sheet.dismissed()

    PopupCard {
        anchors.fill: parent
    }

    ColumnLayout {
        id: column

        x: 28
        y: 28
        width: sheet.width - 56
        spacing: 16

        Text {
            objectName: "intakeReportTitle"
            Layout.fillWidth: true
            text: (Language.code, sheet.report.title)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.fonts.serifText(26)
            color: Theme.palette.text
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "intakeReportSummary"
            Layout.fillWidth: true
            visible: text !== ""
            text: sheet.report.summary
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeight: 1.2
            font: Theme.fonts.sans(12)
            color: Theme.palette.textSecondary
        }
        ListView {
            id: rows

            objectName: "intakeReportFiles"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, 320)
            clip: true
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            model: sheet.report.files
            ScrollBar.vertical: ScrollBar {}

            delegate: Column {
                required property var modelData

                width: rows.width
                spacing: 2
                topPadding: 8
                bottomPadding: 8

                Text {
                    width: parent.width
                    text: modelData.name
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    horizontalAlignment: Text.AlignLeft
                    font: Theme.fonts.mono(12)
                    color: Theme.palette.text
                }
                Text {
                    width: parent.width
                    text: modelData.reason
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.fonts.sans(12)
                    color: modelData.failed ? Theme.palette.danger : Theme.palette.textSecondary
                }
                Rule {
                    width: parent.width
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true

            Item {
                Layout.fillWidth: true
            }
            PaperButton {
                objectName: "intakeReportOK"
                kind: "primary"
                buttonHeight: 34
                text: Texts.l("OK")
                onClicked: sheet.dismissed()
            }
        }
    }
}
