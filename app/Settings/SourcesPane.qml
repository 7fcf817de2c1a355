import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Root
import Kit

// The settings window's sources pane: how often every source is checked,
// which mailboxes and watched folders there are, and the way to the Sources
// screen where they are added and tuned.
Item {
    id: pane

    objectName: "sourcesPane"

    SourcesPanePresenter {
        id: sources

        model: AppModel
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 56
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column

            x: 32
            y: 28
            width: scroller.width - 64
            spacing: 0

            SettingsHeader {
                Layout.fillWidth: true
                title: (Language.code, Texts.l("Sources"))
                text: (Language.code, Texts.l("Mailboxes and folders are added and tuned on the Sources screen: what to pick up, which folders, which senders."))
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Check for new documents"))
                note: (Language.code, Texts.l("While Rizozazez Zudur is open. Sync now on the Sources screen always works."))

                PaperPicker {
                    objectName: "syncPicker"
                    title: (Language.code, Texts.l("Check for new documents"))
                    options: (Language.code, sources.syncOptions)
                    selection: sources.syncMinutes
                    onActivated: value => {
                        sources.setSyncMinutes(value)
                        // What was stored, so a refused save falls back.
                        selection = Qt.binding(() => sources.syncMinutes)
                    }
                }
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Mailboxes"))

                Text {
                    objectName: "mailboxNames"
                    width: parent.width
                    text: (Language.code, sources.mailboxes)
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                    font: Theme.fonts.sans(13)
                    color: Theme.palette.text
                }
            }
            SettingRow {
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Watched folders"))

                Text {
                    id: folderNames

                    objectName: "folderNames"
                    width: parent.width
                    // Two lines at most, cut in the middle so that both ends
                    // of the list stay in view.
                    text: folderMetrics.elidedText((Language.code, sources.folders), Text.ElideMiddle,
                                                   2 * width - 24)
                    textFormat: Text.PlainText
                    wrapMode: Text.WrapAnywhere
                    maximumLineCount: 2
                    horizontalAlignment: Text.AlignLeft
                    font: Theme.fonts.sans(13)
                    color: Theme.palette.text

                    FontMetrics {
                        id: folderMetrics

                        font: folderNames.font
                    }
                }
            }
            RowLayout {
                Layout.topMargin: 18
                spacing: 12

                PaperButton {
                    objectName: "openSourcesScreen"
                    kind: "secondary"
                    buttonHeight: 34
                    text: (Language.code, Texts.l("Open the Sources screen"))
                    onClicked: sources.openSourcesScreen(false)
                }
                UnderlineLink {
                    objectName: "addMailboxLink"
                    text: (Language.code, Texts.l("Add a mailbox…"))
                    onClicked: sources.openSourcesScreen(true)
                }
            }
        }
    }
}
