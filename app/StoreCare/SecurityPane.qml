import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Lock
import Rizozazez.Security
import Kit
import Settings
import AppLock as LockRows
import Setup as SetupViews

// The settings window's security pane: how the store is protected and where
// it lies, the app lock, the recovery key and the store key. A new recovery
// key is made only after the user proved who they are and confirmed; its
// words are shown once, here, and kept nowhere.
ScrollView {
    id: pane

    objectName: "securityPane"

    // The app lock the pane's rows use; the shared one unless a test hands
    // in another.
    property QtObject lock: AppLock

    readonly property SecurityPaneModel security: SecurityPaneModel {
        model: AppModel
        lock: pane.lock
    }

    contentWidth: availableWidth

    ColumnLayout {
        id: column

        width: pane.availableWidth - 56
        x: 28
        spacing: 0

        Item {
            Layout.preferredHeight: 22
        }
        SettingsHeader {
            Layout.fillWidth: true
            Layout.bottomMargin: 18
            title: (Language.code, Texts.l("Security"))
            text: (Language.code, Texts.l("Your store is a folder on this computer. Its database and every original inside it are encrypted; the key is in this computer's keyring."))
        }
        SettingRow {
            Layout.fillWidth: true
            label: (Language.code, Texts.l("Encryption"))

            Text {
                objectName: "encryptionText"
                width: parent.width
                text: (Language.code, pane.security.encryptionText)
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                font: Theme.fonts.sans(13)
                color: pane.security.encrypted ? Theme.palette.text : Theme.palette.check
            }
        }
        SettingRow {
            Layout.fillWidth: true
            label: (Language.code, Texts.l("Store folder"))

            RowLayout {
                width: parent.width
                spacing: 10

                Text {
                    objectName: "storeFolderText"
                    Layout.fillWidth: true
                    Layout.maximumWidth: implicitWidth
                    // A path reads left to right in every language.
                    text: "\u2066" + pane.security.folderText + "\u2069"
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                    font: Theme.fonts.mono(11)
                    color: Theme.palette.text
                }
                UnderlineLink {
                    objectName: "showStoreLink"
                    text: (Language.code, Texts.l("Show in file manager"))
                    active: true
                    onClicked: pane.security.showStoreFolder()
                }
                Item {
                    Layout.fillWidth: true
                }
            }
        }
        LockRows.LockSettingsRows {
            Layout.fillWidth: true
            lock: pane.lock
        }
        SettingRow {
            Layout.fillWidth: true
            label: (Language.code, Texts.l("Recovery key"))
            note: (Language.code, Texts.l("The 24 words open the store on a new computer or from a backup. Lost them? Make new ones: the old words stop working."))

            PaperButton {
                objectName: "newRecoveryKeyButton"
                kind: "secondary"
                buttonHeight: 30
                enabled: pane.security.canMakeRecoveryKey
                text: (Language.code, Texts.l("Make a new recovery key…"))
                onClicked: pane.security.askForNewRecoveryKey()
            }
        }
        InlineProblem {
            objectName: "recoveryKeyProblem"
            Layout.fillWidth: true
            text: pane.security.problem
        }
        StoreKeyRows {
            Layout.fillWidth: true
            lock: pane.lock
        }
        ColumnLayout {
            objectName: "newWordsBlock"
            Layout.fillWidth: true
            Layout.topMargin: 22
            visible: pane.security.newWords.length > 0
            spacing: 12

            SectionLabel {
                label: (Language.code, Texts.l("Your new recovery key"))
            }
            Text {
                Layout.fillWidth: true
                text: (Language.code, Texts.l("Write these down now. Rizozazez Zudur shows them only this once and keeps no copy; the old words no longer open the store."))
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                lineHeightMode: Text.FixedHeight
                lineHeight: Math.ceil(wordsMetrics.height + 2)
                font: Theme.fonts.sans(12.5)
                color: Theme.palette.text

                FontMetrics {
                    id: wordsMetrics

                    font: Theme.fonts.sans(12.5)
                }
            }
            SetupViews.RecoveryWordsView {
                Layout.fillWidth: true
                Layout.maximumWidth: 620
                words: pane.security.newWords
            }
            PaperButton {
                objectName: "wordsWrittenButton"
                kind: "primary"
                buttonHeight: 34
                text: (Language.code, Texts.l("I've written them down"))
                onClicked: pane.security.wordsWrittenDown()
            }
        }
        Item {
            Layout.preferredHeight: 28
        }

        Connections {
            target: pane.security
            function onStateChanged() {
                if (pane.security.confirming)
                    confirmation.open()
                else
                    confirmation.close()
            }
        }

        // The confirmation before new words replace the old ones.
        Popup {
            id: confirmation

            objectName: "newRecoveryKeyConfirmation"
            parent: Overlay.overlay
            anchors.centerIn: parent
            modal: true
            focus: true
            closePolicy: Popup.CloseOnEscape
            padding: 0
            onClosed: pane.security.dismissConfirmation()

            Overlay.modal: Rectangle {
                color: Theme.palette.sheetScrim
            }
            background: null
            contentItem: Item {
                LayoutMirroring.enabled: Language.rightToLeft
                LayoutMirroring.childrenInherit: true
                implicitWidth: 420
                implicitHeight: confirmColumn.implicitHeight + 48

                PopupCard {
                    anchors.fill: parent
                }
                ColumnLayout {
                    id: confirmColumn

                    x: 24
                    y: 24
                    width: parent.width - 48
                    spacing: 12

                    Text {
                        objectName: "confirmationTitle"
                        Layout.fillWidth: true
                        text: (Language.code, Texts.l("Make a new recovery key?"))
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                        font: Theme.fonts.sans(15, Font.DemiBold)
                        color: Theme.palette.text
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Text {
                        Layout.fillWidth: true
                        text: (Language.code, Texts.l("Your current 24 words will stop working. Nothing else changes: your documents stay as they are."))
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                        font: Theme.fonts.sans(12.5)
                        color: Theme.palette.textSecondary
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: 6
                        spacing: 10

                        Item {
                            Layout.fillWidth: true
                        }
                        PaperButton {
                            objectName: "confirmationCancel"
                            kind: "secondary"
                            buttonHeight: 30
                            text: (Language.code, Texts.l("Cancel"))
                            onClicked: confirmation.close()
                        }
                        PaperButton {
                            objectName: "confirmationMake"
                            kind: "primary"
                            buttonHeight: 30
                            text: (Language.code, Texts.l("Make a new recovery key"))
                            onClicked: pane.security.makeNewRecoveryKey()
                        }
                    }
                }
            }
        }
    }
}
