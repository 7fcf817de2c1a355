import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Sources
import Kit
import Documents

// Where the active business's documents come from: its mailboxes and
// watched folders with their state, and the files added by hand, beside the
// detail of the selected source. It keeps no state: the selection is the
// model's, and every control calls the model.
Item {
    id: screen
    objectName: "sourcesScreen"

    property var model: AppModel
    readonly property alias presenter: sources

    SourcesScreenModel {
        id: sources
        model: screen.model
    }

    // Under the accountant's profile: the notice alone.
    FramePane {
        objectName: "ownerNotice"
        anchors.fill: parent
        visible: sources.accountant
        detail: true

        ColumnLayout {
            anchors.centerIn: parent
            width: Math.min(parent.width - 64, 520)
            spacing: 8
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: (Language.code, Texts.l("Managed by the owner"))
                textFormat: Text.PlainText
                font: Theme.fonts.serifText(26)
                color: Theme.palette.text
            }
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: (Language.code, Texts.l("Mailboxes and folders belong to the owner's computer. Documents they bring in appear here once the owner has synced."))
                textFormat: Text.PlainText
                font: Theme.fonts.sans(12.5)
                color: Theme.palette.textSecondary
            }
        }
    }

    RowLayout {
        anchors.fill: parent
        visible: !sources.accountant
        spacing: 0

        FramePane {
            objectName: "sourcesListPane"
            Layout.preferredWidth: Theme.metrics.sourcesListWidth
            Layout.fillHeight: true

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    Layout.topMargin: 22
                    Layout.bottomMargin: 14
                    spacing: 8
                    Text {
                        text: (Language.code, Texts.l("Sources"))
                        textFormat: Text.PlainText
                        font: Theme.fonts.serifText(26)
                        color: Theme.palette.text
                    }
                    Text {
                        Layout.fillWidth: true
                        text: (Language.code, Texts.l("Where documents come from. Mail is read on this computer over IMAP; nothing is sent anywhere."))
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                        lineHeightMode: Text.FixedHeight
                        lineHeight: Math.ceil(fontMetrics.height) + 2
                        font: Theme.fonts.sans(12.5)
                        color: Theme.palette.textSecondary
                        FontMetrics {
                            id: fontMetrics
                            font: Theme.fonts.sans(12.5)
                        }
                    }
                }
                Rule {
                    Layout.fillWidth: true
                }

                Flickable {
                    id: scroller
                    objectName: "sourcesScroll"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    contentWidth: width
                    contentHeight: list.implicitHeight
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

                    ColumnLayout {
                        id: list
                        width: scroller.width
                        spacing: 0

                        SectionLabel {
                            visible: sources.mailboxRows.length > 0
                            Layout.leftMargin: 24
                            Layout.rightMargin: 24
                            Layout.topMargin: 16
                            Layout.bottomMargin: 8
                            label: (Language.code, Texts.l("Mailboxes"))
                        }
                        RowsColumn {
                            spacing: 0
                            visible: mailboxSourceRows.count > 0

                            Repeater {
                                id: mailboxSourceRows
                                model: (Language.code, sources.mailboxRows)
                                delegate: SourceRow {
                                    required property var modelData
                                    width: parent ? parent.width : 0
                                    height: Math.ceil(implicitHeight)
                                    row: modelData
                                    onActivated: sources.select(modelData.id)
                                }
                            }
                        }
                        SectionLabel {
                            Layout.leftMargin: 24
                            Layout.rightMargin: 24
                            Layout.topMargin: 18
                            Layout.bottomMargin: 8
                            label: (Language.code, Texts.l("Scans and folders"))
                        }
                        RowsColumn {
                            spacing: 0
                            visible: folderSourceRows.count > 0

                            Repeater {
                                id: folderSourceRows
                                model: (Language.code, sources.folderRows)
                                delegate: SourceRow {
                                    required property var modelData
                                    width: parent ? parent.width : 0
                                    height: Math.ceil(implicitHeight)
                                    row: modelData
                                    onActivated: sources.select(modelData.id)
                                }
                            }
                        }
                        Text {
                            objectName: "noFolders"
                            visible: sources.folderRows.length === 0
                            Layout.fillWidth: true
                            Layout.leftMargin: 24
                            Layout.rightMargin: 24
                            Layout.topMargin: 10
                            Layout.bottomMargin: 10
                            text: (Language.code, Texts.l("No folders yet. A scanner's output folder or ~/Documents/Scans are good ones to watch."))
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Theme.fonts.sans(12)
                            color: Theme.palette.textSecondary
                        }

                        // Files added by hand: the card adds more, as Ctrl+O does.
                        Item {
                            objectName: "byHandCard"
                            Layout.fillWidth: true
                            implicitHeight: byHand.implicitHeight + 28
                            Accessible.role: Accessible.Button
                            Accessible.name: (Language.code, Texts.l("Add document"))
                            Accessible.onPressAction: sources.addDocument()

                            Hoverable {
                                anchors.fill: parent
                            }
                            MouseArea {
                                objectName: "byHandAdd"
                                anchors.fill: parent
                                onClicked: sources.addDocument()
                            }
                            ColumnLayout {
                                id: byHand
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.top: parent.top
                                anchors.leftMargin: 24
                                anchors.rightMargin: 24
                                anchors.topMargin: 14
                                spacing: 6
                                RowLayout {
                                    Layout.fillWidth: true
                                    spacing: 8
                                    Text {
                                        Layout.alignment: Qt.AlignBaseline
                                        text: (Language.code, Texts.l("Added by hand"))
                                        textFormat: Text.PlainText
                                        font: Theme.fonts.serifText(18)
                                        color: Theme.palette.text
                                    }
                                    Item { Layout.fillWidth: true }
                                    Text {
                                        Layout.alignment: Qt.AlignBaseline
                                        text: (Language.code, Texts.l("drop or Ctrl+O"))
                                        textFormat: Text.PlainText
                                        font: Theme.fonts.mono(11)
                                        color: Theme.palette.textSecondary
                                    }
                                }
                                Text {
                                    Layout.fillWidth: true
                                    text: (Language.code, Texts.l("PDFs, scans and photos dropped on the window or added with Add document"))
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font: Theme.fonts.sans(12)
                                    color: Theme.palette.textSecondary
                                }
                                Text {
                                    objectName: "byHandCount"
                                    text: (Language.code, sources.byHandCount)
                                    textFormat: Text.PlainText
                                    font: Theme.fonts.mono(11)
                                    color: Theme.palette.text
                                }
                            }
                        }
                    }
                }
            }
        }

        PaneGap {}

        FramePane {
            objectName: "sourceDetailPane"
            detail: true
            Layout.fillWidth: true
            Layout.fillHeight: true

            SourceDetail {
                anchors.fill: parent
                visible: sources.selectedID !== ""
                model: screen.model
                sourceID: sources.selectedID
            }

            ColumnLayout {
                objectName: "noSources"
                anchors.centerIn: parent
                width: Math.min(parent.width - 64, 480)
                visible: sources.selectedID === ""
                spacing: 10
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    text: (Language.code, Texts.l("No mailbox or folder yet"))
                    textFormat: Text.PlainText
                    font: Theme.fonts.serifText(26)
                    color: Theme.palette.text
                }
                Text {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: (Language.code, Texts.l("Watch a folder, or drop documents anywhere on this window."))
                    textFormat: Text.PlainText
                    font: Theme.fonts.sans(12.5)
                    color: Theme.palette.textSecondary
                }
                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 10
                    PaperButton {
                        objectName: "addMailboxButton"
                        kind: "primary"
                        buttonHeight: 34
                        text: (Language.code, Texts.l("Add a mailbox…"))
                        onClicked: sources.addMailbox()
                    }
                    PaperButton {
                        objectName: "watchFolderButton"
                        kind: "secondary"
                        buttonHeight: 34
                        text: (Language.code, Texts.l("Watch a folder…"))
                        onClicked: sources.watchFolder()
                    }
                }
            }
        }
    }
}
