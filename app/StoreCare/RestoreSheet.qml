import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Storage
import Kit

// Restores a store from a backup into a new, empty folder and opens it. The
// backup itself is never changed. Every failure stays on the sheet as its
// problem line, with the choices kept for another try.
FocusScope {
    id: sheet

    objectName: "restoreSheet"

    // The sheet is done and closes.
    signal dismissed()

    readonly property RestoreForm form: RestoreForm {
        model: AppModel
    }

    implicitWidth: 560
    implicitHeight: column.implicitHeight + 56
    width: implicitWidth
    height: implicitHeight

    Keys.onEscapePressed: sheet.dismissed()
    Keys.onReturnPressed: event => { event.accepted = true; sheet.restore() }
    Keys.onEnterPressed: event => { event.accepted = true; sheet.restore() }

    Component.onCompleted: form.appear()

    // Lets "Restoring…" show before the copy holds the window.
    function restore() {
        if (!form.canRestore)
            return
        form.begin()
        runSoon.start()
    }

    Timer {
        id: runSoon

        interval: 50
        onTriggered: {
            if (sheet.form.run())
                sheet.dismissed()
        }
    }

    PopupCard {
        anchors.fill: parent
    }

    ColumnLayout {
        id: column

        x: 28
        y: 28
        width: sheet.width - 56
        spacing: 16

        Kicker {
            Layout.fillWidth: true
            label: (Language.code, Texts.l("Restore from a backup"))
            size: 11
            tracking: 0
            color: Theme.palette.textSecondary
        }
        Text {
            objectName: "restoreTitle"
            Layout.fillWidth: true
            text: sheet.form.title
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
            text: (Language.code, Texts.l("A Backup copy folder (a synced folder, Dropbox, a disk), or a whole store folder from your system's backups. Nothing in the backup is changed; it's copied to a new place and opened from there."))
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            lineHeightMode: Text.FixedHeight
            lineHeight: Math.ceil(introMetrics.height + 3)
            font: Theme.fonts.sans(12.5)
            color: Theme.palette.textSecondary

            FontMetrics {
                id: introMetrics

                font: Theme.fonts.sans(12.5)
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            PaperButton {
                objectName: "chooseBackupButton"
                kind: "secondary"
                buttonHeight: 30
                text: sheet.form.chooseButton
                onClicked: sheet.form.choose()
            }
            Text {
                objectName: "backupSummary"
                visible: sheet.form.chosen
                Layout.fillWidth: true
                text: sheet.form.summary
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                font: Theme.fonts.mono(11)
                color: Theme.palette.textSecondary
            }
        }
        ColumnLayout {
            objectName: "snapshotSection"
            visible: sheet.form.showsPicker
            Layout.fillWidth: true
            spacing: 6

            Text {
                Layout.fillWidth: true
                text: (Language.code, Texts.l("Snapshot"))
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                font: Theme.fonts.sans(12.5)
                color: Theme.palette.textSecondary
            }
            PaperPicker {
                objectName: "snapshotPicker"
                title: (Language.code, Texts.l("Snapshot"))
                mono: true
                options: sheet.form.snapshots
                selection: sheet.form.snapshot
                // Bound again after a choice, so that the picker shows the
                // snapshot the restore will use, also after another backup
                // was chosen.
                onActivated: value => {
                    sheet.form.snapshot = value
                    selection = Qt.binding(() => sheet.form.snapshot)
                }
            }
            Text {
                objectName: "olderSnapshotNote"
                visible: sheet.form.olderChosen
                Layout.fillWidth: true
                text: (Language.code, Texts.l("An older snapshot brings the store back as it was then. Documents that arrived after it come back as new on the next sync; Rizozazez Zudur recognises them, so none is doubled. Anything you did since (approvals, edits) is not in it."))
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                lineHeightMode: Text.FixedHeight
                lineHeight: Math.ceil(noteMetrics.height + 2)
                font: Theme.fonts.sans(12)
                color: Theme.palette.check

                FontMetrics {
                    id: noteMetrics

                    font: Theme.fonts.sans(12)
                }
            }
        }
        ColumnLayout {
            objectName: "targetSection"
            visible: sheet.form.chosen
            Layout.fillWidth: true
            spacing: 6

            Text {
                Layout.fillWidth: true
                text: (Language.code, Texts.l("Restore into"))
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                font: Theme.fonts.sans(12.5)
                color: Theme.palette.textSecondary
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                Text {
                    objectName: "restoreTarget"
                    Layout.fillWidth: true
                    text: sheet.form.targetShown
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideMiddle
                    font: Theme.fonts.mono(11)
                    color: Theme.palette.text
                }
                UnderlineLink {
                    objectName: "changeTargetLink"
                    text: (Language.code, Texts.l("Change…"))
                    onClicked: sheet.form.chooseTarget()
                }
            }
        }
        ColumnLayout {
            objectName: "wordsSection"
            visible: sheet.form.chosen
            Layout.fillWidth: true
            spacing: 6

            Text {
                Layout.fillWidth: true
                text: (Language.code, Texts.l("Recovery key (only if this computer doesn't have the store's key)"))
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                font: Theme.fonts.sans(12.5)
                color: Theme.palette.textSecondary
            }
            Rectangle {
                Layout.fillWidth: true
                // Two lines of the words at least, three at most.
                Layout.preferredHeight: Math.min(Math.max(wordsEditor.contentHeight, wordsMetrics.height * 2),
                                                 wordsMetrics.height * 3) + 16
                radius: Theme.skin === "glass" ? 8 : 3
                color: Theme.palette.field
                border.width: 1
                border.color: wordsEditor.activeFocus ? Theme.palette.edgeStrong : Theme.palette.edge

                FontMetrics {
                    id: wordsMetrics

                    font: Theme.fonts.mono(12)
                }

                ScrollView {
                    anchors.fill: parent
                    anchors.margins: 8

                    TextArea {
                        id: wordsEditor

                        objectName: "recoveryWordsField"
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        horizontalAlignment: Text.AlignLeft
                        font: Theme.fonts.mono(12)
                        color: Theme.palette.text
                        placeholderText: (Language.code, Texts.l("the 24 words, in order"))
                        placeholderTextColor: Theme.palette.textTertiary
                        background: null
                        padding: 0
                        // The words are a secret: nothing suggests or keeps them.
                        inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                        text: sheet.form.words
                        onTextChanged: if (text !== sheet.form.words) sheet.form.words = text
                        Keys.onEscapePressed: sheet.dismissed()
                    }
                }
            }
        }
        Text {
            objectName: "restoreProblem"
            visible: sheet.form.problem !== ""
            Layout.fillWidth: true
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
                objectName: "restoreCancel"
                kind: "secondary"
                buttonHeight: 34
                text: (Language.code, Texts.l("Cancel"))
                onClicked: sheet.dismissed()
            }
            PaperButton {
                objectName: "restoreButton"
                kind: "primary"
                buttonHeight: 34
                enabled: sheet.form.canRestore
                text: sheet.form.restoreButton
                onClicked: sheet.restore()
            }
        }
    }
}
