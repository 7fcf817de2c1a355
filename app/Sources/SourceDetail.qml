import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Sources
import Kit
import Mailbox

// Everything about the one source selected on the sources screen: what it
// is, its numbers, what happened lately and its actions; for a mailbox also
// the running sync, the last error, what it picks up and from whom. It keeps
// only what is open on it (the folder chooser, the removal question, a
// sender being typed); every change is a model operation.
Item {
    id: pane
    objectName: "sourceDetail"

    property var model: AppModel
    property alias sourceID: detail.sourceID
    readonly property alias presenter: detail

    // The pane's own state, reset for another source.
    property bool choosingFolders: false
    property bool confirmingRemove: false
    property bool typingSender: false
    property bool typingAllow: true
    property string typedSender: ""

    onSourceIDChanged: {
        choosingFolders = false
        confirmingRemove = false
        typingSender = false
        typedSender = ""
    }

    // Opens the entry field in one list; the other list's field closes.
    function openSender(allow) {
        typedSender = ""
        typingAllow = allow
        typingSender = true
    }
    function commitSender() {
        const text = typedSender
        const allow = typingAllow
        typingSender = false
        typedSender = ""
        detail.addSender(allow, text)
    }
    // Texts from outside (senders' notes, log summaries) are escaped before
    // they are styled.
    function escaped(text) {
        return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }
    function cancelSender() {
        typingSender = false
        typedSender = ""
    }

    SourceDetailModel {
        id: detail
        model: pane.model
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.height + 26 + 20
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        ColumnLayout {
            id: column
            x: 32
            y: 26
            width: scroller.width - 64
            height: Math.max(implicitHeight, scroller.height - 26 - 20)
            spacing: 20

            // Header: the kind line over the name.
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 8
                Kicker {
                    objectName: "kindLine"
                    Layout.fillWidth: true
                    label: (Language.code, detail.kindLine)
                    size: 11
                    tracking: 0
                    color: Theme.palette.textSecondary
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                Text {
                    objectName: "sourceTitle"
                    Layout.fillWidth: true
                    Layout.bottomMargin: 16
                    // A folder's path reads left to right in every language.
                    text: detail.mailbox ? detail.title : "\u202a" + detail.title + "\u202c"
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignLeft
                    font: Theme.fonts.serifText(30)
                    color: Theme.palette.text
                }
                Rule {
                    Layout.fillWidth: true
                    Layout.topMargin: -8
                }
            }

            // Made afresh for other figures: they never replace cells inside a row
            // that is being laid out.
            RemadeLayout {
                id: stats
                Layout.fillWidth: true
                model: (Language.code, detail.stats)

                sourceComponent: RowLayout {
                    objectName: "sourceStats"
                    spacing: 18
                    Repeater {
                        model: stats.shown
                        delegate: SourceStat {
                            required property var modelData
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            Layout.alignment: Qt.AlignTop
                            stat: modelData
                        }
                    }
                }
            }

            RowLayout {
                objectName: "syncLine"
                visible: detail.syncing
                spacing: 8
                BusyIndicator {
                    Layout.preferredWidth: 16
                    Layout.preferredHeight: 16
                    running: detail.syncing
                }
                Text {
                    Layout.fillWidth: true
                    text: (Language.code, detail.syncLine)
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Theme.fonts.mono(11)
                    color: Theme.palette.text
                }
            }

            WarningNote {
                objectName: "sourceError"
                Layout.fillWidth: true
                visible: detail.error !== ""
                text: detail.error
            }

            // What a folder picks up: one fixed sentence.
            ColumnLayout {
                visible: !detail.mailbox
                Layout.fillWidth: true
                spacing: 10
                SectionLabel {
                    label: (Language.code, Texts.l("What to pick up"))
                }
                Text {
                    Layout.fillWidth: true
                    text: (Language.code, Texts.l("Every PDF, scan and photo that reads as an invoice, receipt, statement or contract — decided on this computer, from the file's own text. Anything else is left alone."))
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.fonts.sans(13)
                    color: Theme.palette.text
                }
            }

            // What a mailbox picks up, and from whom.
            ColumnLayout {
                objectName: "mailRules"
                visible: detail.mailbox
                Layout.fillWidth: true
                spacing: 20
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    SectionLabel {
                        label: (Language.code, Texts.l("What to pick up"))
                    }
                    RowsColumn {
                        spacing: 10
                        visible: pickRows.count > 0

                        Repeater {
                            id: pickRows
                            model: (Language.code, detail.picks)
                            delegate: Hoverable {
                                id: pick
                                required property var modelData
                                objectName: "pick_" + modelData.key
                                width: parent ? parent.width : 0
                                height: Math.ceil(implicitHeight)
                                implicitHeight: pickLine.implicitHeight + 4
                                inset: 4
                                cornerRadius: 3
                                Accessible.role: Accessible.CheckBox
                                Accessible.name: modelData.text
                                Accessible.checked: modelData.checked
                                Accessible.onToggleAction: detail.setPick(modelData.key, !modelData.checked)
                                Accessible.onPressAction: detail.setPick(modelData.key, !modelData.checked)

                                RowLayout {
                                    id: pickLine
                                    anchors.left: parent.left
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 8
                                    Rectangle {
                                        Layout.alignment: Qt.AlignTop
                                        Layout.topMargin: 2
                                        Layout.preferredWidth: 14
                                        Layout.preferredHeight: 14
                                        radius: 3
                                        color: pick.modelData.checked ? Theme.palette.controlTint : "transparent"
                                        border.width: 1
                                        border.color: pick.modelData.checked ? Theme.palette.controlTint
                                                                             : Theme.palette.textSecondary
                                        Text {
                                            anchors.centerIn: parent
                                            visible: pick.modelData.checked
                                            text: "✓"
                                            font: Theme.fonts.sans(11, Font.Bold)
                                            color: Theme.palette.ground
                                        }
                                    }
                                    Text {
                                        Layout.fillWidth: true
                                        wrapMode: Text.Wrap
                                        lineHeightMode: Text.FixedHeight
                                        lineHeight: Math.ceil(pickMetrics.height) + 2
                                        textFormat: Text.StyledText
                                        text: pane.escaped(pick.modelData.text) + " — <font color=\""
                                              + Theme.palette.textSecondary + "\">"
                                              + pane.escaped(pick.modelData.note) + "</font>"
                                        font: Theme.fonts.sans(13)
                                        color: Theme.palette.text
                                        FontMetrics {
                                            id: pickMetrics
                                            font: Theme.fonts.sans(13)
                                        }
                                    }
                                }
                                TapHandler {
                                    onTapped: detail.setPick(pick.modelData.key, !pick.modelData.checked)
                                }
                            }
                        }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 24
                    SenderList {
                        objectName: "allowSenders"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        presenter: detail
                        title: (Language.code, Texts.l("Always pick up from"))
                        senders: detail.allowSenders
                        strong: true
                        typing: pane.typingSender && pane.typingAllow
                        typed: pane.typedSender
                        onTypedEdited: function(text) { pane.typedSender = text }
                        onAddRequested: pane.openSender(true)
                        onCommitRequested: pane.commitSender()
                        onCancelRequested: pane.cancelSender()
                        onRemoveRequested: function(sender) { detail.removeSender(true, sender) }
                    }
                    SenderList {
                        objectName: "denySenders"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        presenter: detail
                        title: (Language.code, Texts.l("Never pick up from"))
                        senders: detail.denySenders
                        strong: false
                        typing: pane.typingSender && !pane.typingAllow
                        typed: pane.typedSender
                        onTypedEdited: function(text) { pane.typedSender = text }
                        onAddRequested: pane.openSender(false)
                        onCommitRequested: pane.commitSender()
                        onCancelRequested: pane.cancelSender()
                        onRemoveRequested: function(sender) { detail.removeSender(false, sender) }
                    }
                }
            }

            // What happened lately.
            ColumnLayout {
                objectName: "sourceLog"
                Layout.fillWidth: true
                spacing: 8
                SectionLabel {
                    label: (Language.code, Texts.l("Last sync"))
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Rule {
                        Layout.fillWidth: true
                        Layout.bottomMargin: 8
                    }
                    RowsColumn {
                        spacing: 0
                        visible: logLines.count > 0

                        Repeater {
                            id: logLines
                            model: detail.log
                            delegate: Text {
                                required property var modelData
                                width: parent ? parent.width : 0
                                height: Math.ceil(implicitHeight)
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                lineHeightMode: Text.FixedHeight
                                lineHeight: Math.ceil(logMetrics.height) + 5
                                horizontalAlignment: Text.AlignLeft
                                textFormat: Text.StyledText
                                text: pane.escaped(modelData.time) + " <font color=\""
                                      + Theme.palette.textSecondary + "\">"
                                      + pane.escaped(modelData.text) + "</font>"
                                font: Theme.fonts.mono(11)
                                color: Theme.palette.text
                            }
                        }
                    }
                    Text {
                        objectName: "nothingYet"
                        visible: detail.log.length === 0
                        text: (Language.code, Texts.l("Nothing yet."))
                        textFormat: Text.PlainText
                        font: Theme.fonts.mono(11)
                        color: Theme.palette.textSecondary
                    }
                    FontMetrics {
                        id: logMetrics
                        font: Theme.fonts.mono(11)
                    }
                }
            }

            // A folder's files that brought no document, each with why: the
            // scan's own line says only what changed since the last one.
            ColumnLayout {
                objectName: "sourceNotTakenIn"
                visible: detail.notTakenIn.length > 0
                Layout.fillWidth: true
                spacing: 8
                SectionLabel {
                    label: (Language.code, Texts.l("Not taken in"))
                }
                Rule {
                    Layout.fillWidth: true
                }
                // A positioner, not a layout: its rows come and go with
                // every scan.
                Column {
                    Layout.fillWidth: true
                    spacing: 6
                    Repeater {
                        model: detail.notTakenIn
                        delegate: Text {
                            required property var modelData
                            width: parent ? parent.width : 0
                            wrapMode: Text.Wrap
                            maximumLineCount: 3
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                            textFormat: Text.StyledText
                            text: pane.escaped(modelData.name) + " <font color=\""
                                  + (modelData.failed ? Theme.palette.danger
                                                      : Theme.palette.textSecondary) + "\">"
                                  + pane.escaped(modelData.reason) + "</font>"
                            font: Theme.fonts.mono(11)
                            color: Theme.palette.text
                        }
                    }
                }
            }

            Item {
                Layout.fillHeight: true
                Layout.fillWidth: true
            }

            // The actions, the last one in the danger colour.
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Rule {
                    Layout.fillWidth: true
                    Layout.bottomMargin: 14
                }
                RowLayout {
                    objectName: "sourceActions"
                    Layout.fillWidth: true
                    spacing: 18
                    UnderlineLink {
                        objectName: "syncNow"
                        visible: detail.mailbox
                        enabled: !detail.syncing
                        text: (Language.code, Texts.l("Sync now"))
                        onClicked: detail.syncNow()
                    }
                    UnderlineLink {
                        objectName: "chooseFolders"
                        visible: detail.mailbox
                        text: (Language.code, Texts.l("Choose folders"))
                        onClicked: pane.choosingFolders = true
                    }
                    UnderlineLink {
                        objectName: "signInAgain"
                        visible: detail.signsInWithBrowser
                        enabled: !detail.syncing
                        text: (Language.code, Texts.l("Sign in again"))
                        onClicked: detail.signInAgain()
                    }
                    UnderlineLink {
                        objectName: "scanNow"
                        visible: !detail.mailbox
                        text: (Language.code, Texts.l("Scan now"))
                        onClicked: detail.scanNow()
                    }
                    UnderlineLink {
                        objectName: "showInFileManager"
                        visible: !detail.mailbox
                        text: (Language.code, Texts.l("Show in file manager"))
                        onClicked: detail.showInFileManager()
                    }
                    Item { Layout.fillWidth: true }
                    UnderlineLink {
                        objectName: "removeMailbox"
                        visible: detail.mailbox
                        linkColor: Theme.palette.danger
                        text: (Language.code, Texts.l("Remove this mailbox"))
                        onClicked: pane.confirmingRemove = true
                    }
                    UnderlineLink {
                        objectName: "stopWatching"
                        visible: !detail.mailbox
                        linkColor: Theme.palette.danger
                        text: (Language.code, Texts.l("Stop watching this folder"))
                        onClicked: detail.stopWatching()
                    }
                }
            }
        }
    }

    // Which folders of the mailbox are read.
    Popup {
        id: chooserPopup
        objectName: "chooseFoldersPopup"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        padding: 0
        width: 560
        height: 560
        visible: pane.choosingFolders
        closePolicy: Popup.CloseOnEscape
        onClosed: pane.choosingFolders = false
        background: Item {}
        contentItem: Loader {
            focus: true
            active: pane.choosingFolders
            sourceComponent: FolderChooser {
                focus: true
                sourceID: pane.sourceID
                onDismissed: pane.choosingFolders = false
            }
        }
    }

    // Asks before a mailbox is removed.
    Popup {
        id: removePopup
        objectName: "removeMailboxPopup"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        padding: 24
        width: 440
        visible: pane.confirmingRemove
        closePolicy: Popup.CloseOnEscape
        onClosed: pane.confirmingRemove = false
        background: PopupCard {}
        contentItem: ColumnLayout {
            spacing: 12
            Text {
                Layout.fillWidth: true
                text: detail.removeTitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.fonts.serifText(20)
                color: Theme.palette.text
            }
            Text {
                Layout.fillWidth: true
                text: (Language.code, Texts.l("Rizozazez Zudur forgets the password and the list of messages it looked at. Every document found in this mailbox stays, with its original file, values, approvals and ledger number; it just loses the link to its email."))
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.fonts.sans(12.5)
                color: Theme.palette.textSecondary
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                Layout.topMargin: 8
                spacing: 10
                PaperButton {
                    objectName: "cancelRemove"
                    kind: "secondary"
                    buttonHeight: 30
                    text: (Language.code, Texts.l("Cancel"))
                    onClicked: pane.confirmingRemove = false
                }
                PaperButton {
                    objectName: "confirmRemove"
                    kind: "primary"
                    buttonHeight: 30
                    text: (Language.code, Texts.l("Remove mailbox"))
                    onClicked: {
                        pane.confirmingRemove = false
                        detail.removeMailbox()
                    }
                }
            }
        }
    }
}
