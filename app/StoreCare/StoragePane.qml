import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Storage
import Kit
import Settings

// The settings window's storage pane: where the store is and how big, moving
// and restoring it, the backup copy and verifying the store. It keeps no
// state: every line is read from the model and every control calls it.
Item {
    id: root

    objectName: "storagePane"

    readonly property StoragePaneModel storage: StoragePaneModel {
        model: AppModel
    }
    // The width of a row's control column (170 for the label, 14 between).
    // Controls that wrap take it from here rather than from the row's
    // layout, which reads their height before it gives them a width.
    readonly property real controlWidth: Math.max(0, Math.min(420, column.width - 184))

    // A path in the monospaced face cut in its middle to what two lines of
    // `width` hold when wrapped at any character.
    function twoLines(path, width) {
        const perLine = Math.floor(width / pathMetrics.advanceWidth("M"))
        return pathMetrics.elidedText(path, Text.ElideMiddle,
                                      2 * perLine * pathMetrics.advanceWidth("M") + 0.5)
    }

    FontMetrics {
        id: pathMetrics

        font: Theme.fonts.mono(11)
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

            SettingsHeader {
                Layout.fillWidth: true
                title: (Language.code, Texts.l("Storage"))
                text: (Language.code, Texts.l("Your store is one folder: every original, the ledger, the history. It's encrypted, so a copy of it is safe anywhere; without your recovery key it can't be read."))
            }

            SettingRow {
                objectName: "storeRow"
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Store"))

                Column {
                    width: root.controlWidth
                    spacing: 6

                    TextEdit {
                        objectName: "storePath"
                        width: parent.width
                        readOnly: true
                        selectByMouse: true
                        // Two lines at most, cut in the middle so that its
                        // start and the folder's own name stay in view; the
                        // whole path while the user selects from it.
                        text: activeFocus ? root.storage.storePath
                                          : root.twoLines(root.storage.storePath, width)
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.WrapAnywhere
                        horizontalAlignment: Text.AlignLeft
                        font: Theme.fonts.mono(11)
                        color: Theme.palette.text
                        selectionColor: Theme.palette.current

                    }
                    Text {
                        objectName: "storeSizeLine"
                        width: parent.width
                        text: root.storage.sizeLine
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                        font: Theme.fonts.sans(12)
                        color: Theme.palette.textSecondary
                    }
                    Flow {
                        width: parent.width
                        spacing: 14

                        UnderlineLink {
                            objectName: "showStoreLink"
                            text: (Language.code, Texts.l("Show in file manager"))
                            onClicked: root.storage.showInFileManager()
                        }
                        UnderlineLink {
                            objectName: "moveStoreLink"
                            text: (Language.code, Texts.l("Move…"))
                            onClicked: root.storage.move()
                        }
                        UnderlineLink {
                            objectName: "restoreLink"
                            text: (Language.code, Texts.l("Restore from a backup…"))
                            onClicked: root.storage.openRestore()
                        }
                    }
                }
            }

            SettingRow {
                objectName: "systemBackupsRow"
                Layout.fillWidth: true
                label: (Language.code, Texts.l("System backups"))
                note: (Language.code, Texts.l("Large files never change once written and the database stays compact, so each backup copies only what's new."))

                Text {
                    width: root.controlWidth
                    text: (Language.code, Texts.l("Your store is in your system's backups if this disk is backed up."))
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    font: Theme.fonts.sans(13)
                    color: Theme.palette.text
                }
            }

            SectionLabel {
                Layout.fillWidth: true
                Layout.topMargin: 26
                Layout.bottomMargin: 4
                label: (Language.code, Texts.l("Backup copy"))
            }
            Text {
                Layout.fillWidth: true
                Layout.bottomMargin: 6
                text: (Language.code, Texts.l("A second, encrypted copy in a folder you choose: a synced folder, Dropbox, another disk. It's a backup, not sync: one store is used by one computer at a time."))
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                lineHeightMode: Text.FixedHeight
                lineHeight: Math.ceil(introMetrics.height + 2)
                font: Theme.fonts.sans(12)
                color: Theme.palette.textSecondary

                FontMetrics {
                    id: introMetrics

                    font: Theme.fonts.sans(12)
                }
            }

            SettingRow {
                objectName: "backupFolderRow"
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Folder"))

                RowLayout {
                    width: root.controlWidth
                    spacing: 12

                    Text {
                        objectName: "backupFolderPath"
                        Layout.fillWidth: true
                        // Two lines at most, cut in the middle (a wrapped
                        // text elides only at its end by itself).
                        text: root.twoLines(root.storage.folderPath, width)
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.WrapAnywhere
                        maximumLineCount: 2
                        font: Theme.fonts.mono(11)
                        color: Theme.palette.text
                    }
                    UnderlineLink {
                        objectName: "backupFolderLink"
                        text: root.storage.folderLink
                        onClicked: root.storage.chooseBackupFolder()
                    }
                }
            }

            SettingRow {
                objectName: "cadenceRow"
                Layout.fillWidth: true
                label: (Language.code, Texts.l("When"))

                PaperPicker {
                    objectName: "cadencePicker"
                    title: (Language.code, Texts.l("When"))
                    options: root.storage.cadenceOptions
                    selection: root.storage.cadence
                    onActivated: value => {
                        root.storage.setCadence(value)
                        // What was stored, so a refused save falls back.
                        selection = Qt.binding(() => root.storage.cadence)
                    }
                }
            }

            SettingRow {
                objectName: "lastBackupRow"
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Last backup"))

                Column {
                    width: root.controlWidth
                    spacing: 6

                    Text {
                        objectName: "backupStatusLine"
                        width: parent.width
                        text: root.storage.statusLine
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                        font: Theme.fonts.sans(13)
                        color: root.storage.statusFailed ? Theme.palette.check : Theme.palette.text
                    }
                    PaperButton {
                        objectName: "backUpNowButton"
                        // On the reading side in either direction.
                        anchors.left: parent.left
                        kind: "secondary"
                        buttonHeight: 28
                        enabled: root.storage.canBackUp
                        text: root.storage.backupButton
                        onClicked: root.storage.backUpNow()
                    }
                }
            }

            SectionLabel {
                Layout.fillWidth: true
                Layout.topMargin: 26
                Layout.bottomMargin: 4
                label: (Language.code, Texts.l("Verify"))
            }

            SettingRow {
                objectName: "verifyRow"
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Verify store"))
                note: (Language.code, Texts.l("Opens every original and checks it against the checksum it had when it arrived, the database, the ledger numbering and the bundles handed over."))

                Column {
                    width: root.controlWidth
                    spacing: 6

                    Text {
                        objectName: "lastVerifiedLine"
                        visible: text !== ""
                        width: parent.width
                        text: root.storage.verifiedLine
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                        font: Theme.fonts.sans(13)
                        color: Theme.palette.textSecondary
                    }
                    PaperButton {
                        objectName: "verifyStoreButton"
                        // On the reading side in either direction.
                        anchors.left: parent.left
                        kind: "secondary"
                        buttonHeight: 28
                        enabled: root.storage.canVerify
                        text: root.storage.verifyButton
                        onClicked: root.storage.verify()
                    }
                }
            }
        }
    }
}
