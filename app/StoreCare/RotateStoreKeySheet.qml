import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Security
import Kit
import Settings

// Asks for the recovery words before the store key is rotated: the new key
// is sealed with them. The sheet closes once the rotation has begun; a
// refusal stays shown under the words, which are kept as typed.
FocusScope {
    id: sheet

    objectName: "rotateStoreKeySheet"

    // The sheet is done and closes.
    signal dismissed()

    readonly property RotateStoreKeyForm form: RotateStoreKeyForm {
        model: AppModel
        onStarted: sheet.dismissed()
    }

    function rotate() {
        if (form.canRotate)
            form.rotate()
    }

    // Shown over the window, outside the pane's own mirroring.
    LayoutMirroring.enabled: Language.rightToLeft
    LayoutMirroring.childrenInherit: true

    implicitWidth: 520
    implicitHeight: column.implicitHeight + 56
    width: implicitWidth
    height: implicitHeight

    Keys.onEscapePressed: sheet.dismissed()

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
            label: (Language.code, Texts.l("Security"))
            size: 11
            tracking: 0
            color: Theme.palette.textSecondary
        }
        Text {
            objectName: "rotateSheetTitle"
            Layout.fillWidth: true
            text: (Language.code, Texts.l("Rotate store key"))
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
            text: (Language.code, Texts.l("Rizozazez Zudur makes a new key and re-encrypts every document and the database with it, in the background. The old key stops opening anything. Older backup snapshots still restore."))
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            lineHeightMode: Text.FixedHeight
            lineHeight: Math.ceil(sheetMetrics.height + 3)
            font: Theme.fonts.sans(12.5)
            color: Theme.palette.text

            FontMetrics {
                id: sheetMetrics

                font: Theme.fonts.sans(12.5)
            }
        }
        Text {
            objectName: "rotateOtherComputers"
            Layout.fillWidth: true
            text: (Language.code, Texts.l("Other computers that open this store then ask once for the recovery key."))
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            lineHeightMode: Text.FixedHeight
            lineHeight: Math.ceil(sheetMetrics.height + 3)
            font: Theme.fonts.sans(12.5)
            color: Theme.palette.text
        }
        Text {
            Layout.fillWidth: true
            text: (Language.code, Texts.l("Type your 24-word recovery key. It stays the same: the new key is sealed with these words."))
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            lineHeightMode: Text.FixedHeight
            lineHeight: Math.ceil(sheetMetrics.height + 3)
            font: Theme.fonts.sans(12.5)
            color: Theme.palette.textSecondary
        }
        OutlinedBox {
            objectName: "wordsBox"
            Layout.fillWidth: true
            Layout.preferredHeight: 90
            strong: true

            ScrollView {
                anchors.fill: parent
                anchors.margins: 8

                TextArea {
                    id: wordsEditor

                    objectName: "rotateWords"
                    focus: true
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    font: Theme.fonts.mono(13)
                    color: Theme.palette.text
                    background: null
                    padding: 0
                    // The words read left to right in every language.
                    LayoutMirroring.enabled: false
                    horizontalAlignment: TextEdit.AlignLeft
                    // The words are a secret: nothing suggests or keeps them.
                    inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                    text: sheet.form.words
                    onTextChanged: sheet.form.words = text
                    Keys.onEscapePressed: sheet.dismissed()
                    Keys.onReturnPressed: event => {
                        // Return starts the rotation; Shift+Return breaks the line.
                        if (event.modifiers & Qt.ShiftModifier)
                            event.accepted = false
                        else
                            sheet.rotate()
                    }
                    Keys.onEnterPressed: sheet.rotate()
                }
            }
        }
        Text {
            objectName: "rotateProblem"
            Layout.fillWidth: true
            visible: sheet.form.problem !== ""
            text: sheet.form.problem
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
                objectName: "rotateCancel"
                kind: "secondary"
                buttonHeight: 34
                text: (Language.code, Texts.l("Cancel"))
                onClicked: sheet.dismissed()
            }
            PaperButton {
                objectName: "rotateConfirm"
                kind: "primary"
                buttonHeight: 34
                enabled: sheet.form.canRotate
                text: sheet.form.working ? (Language.code, Texts.l("Checking…"))
                                         : (Language.code, Texts.l("Rotate store key"))
                onClicked: sheet.rotate()
            }
        }
    }
}
