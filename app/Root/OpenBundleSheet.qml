import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Accountant
import Kit

// Asks for the accountant's name before a received bundle opens as a
// read-only copy. "Open" starts the opening, which goes on in the
// background; "Cancel" and Escape let the bundle stop waiting.
FocusScope {
    id: sheet
    objectName: "openBundleSheet"

    property string bundle
    property alias name: field.text

    signal dismissed()

    readonly property OpenBundleChoice choice: OpenBundleChoice {
        model: AppModel
        bundle: sheet.bundle
    }
    readonly property bool canOpen: choice.canOpen(name)

    function open() {
        if (!sheet.canOpen)
            return
        sheet.choice.open(sheet.name)
        sheet.dismissed()
    }
    function cancel() {
        sheet.choice.cancel()
        sheet.dismissed()
    }

    implicitWidth: 480
    implicitHeight: column.implicitHeight + 2 * 28
    focus: true
    Keys.onEscapePressed: sheet.cancel()
    Keys.onReturnPressed: sheet.open()
    Keys.onEnterPressed: sheet.open()
    // Each showing starts from the name last opened under.
    Component.onCompleted: field.text = sheet.choice.startingName
    onVisibleChanged: if (visible) field.text = sheet.choice.startingName

    PopupCard {
        objectName: "sheetCard"
        anchors.fill: parent
    }

    ColumnLayout {
        id: column
        x: 28
        y: 28
        width: parent.width - 2 * 28
        spacing: 14

        Kicker {
            label: (Language.code, Texts.l("Open a bundle · accountant view"))
            size: 11
            tracking: 0
            color: Theme.palette.textSecondary
        }
        Text {
            objectName: "bundleName"
            Layout.fillWidth: true
            text: sheet.choice.fileName
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.WrapAnywhere
            maximumLineCount: 2
            elide: Text.ElideMiddle
            font: Theme.fonts.serif(24)
            color: Theme.palette.text
        }
        Text {
            Layout.fillWidth: true
            text: (Language.code, Texts.l("It opens as a read-only copy on this computer: the ledger, every original, search. You can leave notes, set category codes and hand it over again; nothing in it can be approved or changed."))
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            lineHeight: 1.25
            font: Theme.fonts.sans(12.5)
            color: Theme.palette.textSecondary
        }
        PaperField {
            id: field
            objectName: "accountantNameField"
            Layout.fillWidth: true
            focus: true
            tracksFocus: true
            compact: false
            font: Theme.fonts.sans(14)
            placeholderText: (Language.code, Texts.l("Your name, shown on your notes"))
            Keys.onEscapePressed: sheet.cancel()
            Keys.onReturnPressed: sheet.open()
            Keys.onEnterPressed: sheet.open()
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
                text: (Language.code, Texts.l("Cancel"))
                onClicked: sheet.cancel()
            }
            PaperButton {
                objectName: "openButton"
                kind: "primary"
                buttonHeight: 34
                enabled: sheet.canOpen
                text: (Language.code, Texts.l("Open"))
                onClicked: sheet.open()
            }
        }
    }
}
