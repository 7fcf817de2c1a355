import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Root
import Kit

// Asks why a closed period is reopened. The sheet is made for one request of
// the model (its period id and name) and keeps it for its life; a request
// for another period gets a new sheet. Reopening closes it through the
// model; Cancel and Escape close it without reopening.
FocusScope {
    id: sheet
    objectName: "reopenPeriodSheet"

    property string periodID
    property string label
    property alias reason: field.text

    // The sheet closed without reopening: the window takes it away.
    signal dismissed()
    // The reason was sent to the model.
    signal submitted(string reason)

    readonly property ReopenPeriod rules: ReopenPeriod {
        model: AppModel
    }
    readonly property bool canReopen: rules.buttonEnabled(reason)

    function submit() {
        sheet.submitted(reason)
        rules.reopen(periodID, label, reason)
    }
    function cancel() {
        rules.dismiss()
        sheet.dismissed()
    }

    width: 480
    implicitHeight: column.implicitHeight + 2 * 28
    Keys.onEscapePressed: sheet.cancel()
    Keys.onReturnPressed: if (sheet.canReopen) sheet.submit()
    Keys.onEnterPressed: if (sheet.canReopen) sheet.submit()

    PopupCard {
        objectName: "sheetCard"
        anchors.fill: parent
    }

    ColumnLayout {
        id: column
        x: 28
        y: 28
        width: parent.width - 2 * 28
        spacing: 16

        Kicker {
            label: Texts.l("Reopen · %@", [sheet.label])
            size: 11
            tracking: 0
            color: Theme.palette.textSecondary
        }
        Text {
            Layout.fillWidth: true
            text: Texts.l("Why reopen %@?", [sheet.label])
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.fonts.serif(26)
            color: Theme.palette.text
        }
        Text {
            Layout.fillWidth: true
            text: Texts.l(
                      "The numbers stay as they are. The reason goes in the history, so your accountant knows why a closed month changed.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            // About 3 more between lines than the face's own spacing.
            lineHeight: 1.25
            font: Theme.fonts.sans(12)
            color: Theme.palette.textSecondary
        }
        PaperField {
            id: field
            objectName: "reasonField"
            Layout.fillWidth: true
            focus: true
            tracksFocus: true
            compact: false
            font: Theme.fonts.sans(13)
            placeholderText: Texts.l("e.g. Wrong date on the Orange invoice")
            Keys.onEscapePressed: sheet.cancel()
            // Return sends the reason as typed once it is long enough; the
            // ledger judges it without its outer spaces.
            Keys.onReturnPressed: if (sheet.rules.returnAccepted(text)) sheet.submit()
            Keys.onEnterPressed: if (sheet.rules.returnAccepted(text)) sheet.submit()
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Item {
                Layout.fillWidth: true
            }
            PaperButton {
                objectName: "cancelButton"
                kind: "secondary"
                buttonHeight: 34
                text: Texts.l("Cancel")
                onClicked: sheet.cancel()
            }
            PaperButton {
                objectName: "reopenButton"
                kind: "primary"
                buttonHeight: 34
                enabled: sheet.canReopen
                text: Texts.l("Reopen %@", [sheet.label])
                onClicked: sheet.submit()
            }
        }
    }
}
