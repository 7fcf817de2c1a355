import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Support
import Kit
import Settings
import Business

// The settings window's advanced pane: log, diagnostics, support, search
// index, another business, exporting everything and how this computer opens
// the store.
Item {
    id: root

    objectName: "advancedPane"

    readonly property AdvancedSettings settings: AdvancedSettings {
        model: AppModel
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
                title: (Language.code, Texts.l("Advanced"))
                text: (Language.code, Texts.l("Repairs you shouldn't need, kept here in case."))
            }

            SettingRow {
                objectName: "advancedLogsRow"
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Logs"))
                note: (Language.code, Texts.l("What Rizozazez Zudur did and when: syncs, documents read, bundles, checks. No amounts, names, text from your documents, addresses or passwords; one file a month, six months kept."))

                PaperButton {
                    objectName: "advancedShowLogs"
                    buttonHeight: 30
                    text: (Language.code, Texts.l("Show in file manager"))
                    enabled: root.settings.storeOpen
                    onClicked: root.settings.showLogs()
                }
            }

            SettingRow {
                objectName: "advancedLogLevelRow"
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Log level"))
                note: (Language.code, root.settings.logLevelNote)

                PaperPicker {
                    objectName: "advancedLogLevel"
                    title: (Language.code, Texts.l("Log level"))
                    options: (Language.code, root.settings.logLevels)
                    selection: root.settings.logLevel
                    onActivated: value => root.settings.chooseLogLevel(value)
                }
            }

            SettingRow {
                objectName: "advancedDiagnosticsRow"
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Diagnostics"))
                note: (Language.code, root.settings.diagnosticsNote)

                Row {
                    spacing: 8

                    PaperButton {
                        objectName: "advancedCopyDiagnostics"
                        buttonHeight: 30
                        text: (Language.code, root.settings.gathering ? Texts.l("Gathering…")
                                                                      : Texts.l("Copy diagnostics"))
                        enabled: !root.settings.gathering
                        onClicked: root.settings.copyDiagnostics()
                    }
                    UnderlineLink {
                        objectName: "advancedContactSupport"
                        anchors.verticalCenter: parent.verticalCenter
                        text: (Language.code, Texts.l("Contact support…"))
                        onClicked: root.settings.contactSupport()
                    }
                }
            }

            SettingRow {
                objectName: "advancedFeedbackRow"
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Feedback"))
                note: (Language.code, Texts.l("Tell us what to improve. The window lists everything sent with your message before you press Send."))

                PaperButton {
                    objectName: "advancedSendFeedback"
                    buttonHeight: 30
                    text: (Language.code, Texts.l("Send feedback…"))
                    onClicked: root.settings.sendFeedback()
                }
            }

            SettingRow {
                objectName: "advancedSearchRow"
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Search index"))
                note: (Language.code, root.settings.searchNote)

                PaperButton {
                    objectName: "advancedRebuildSearch"
                    buttonHeight: 30
                    text: (Language.code, root.settings.working ? Texts.l("Rebuilding…")
                                                                : Texts.l("Rebuild search index"))
                    enabled: !root.settings.working
                    onClicked: root.settings.rebuildSearchIndex()
                }
            }

            SettingRow {
                objectName: "advancedBusinessRow"
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Another business"))
                note: (Language.code, Texts.l("Sets up a new, separate store. This one stays as it is; open it again with File › Open Store."))

                PaperButton {
                    objectName: "advancedSetUpBusiness"
                    buttonHeight: 30
                    text: (Language.code, Texts.l("Set up a business…"))
                    onClicked: root.settings.setUpBusiness()
                }
            }

            SettingRow {
                objectName: "advancedExportRow"
                Layout.fillWidth: true
                label: (Language.code, Texts.l("Export everything"))
                note: (Language.code, root.settings.exportNote)

                PaperButton {
                    objectName: "advancedExportEverything"
                    buttonHeight: 30
                    text: (Language.code, root.settings.exporting ? Texts.l("Exporting…")
                                                                  : Texts.l("Export everything…"))
                    enabled: !root.settings.exporting
                    onClicked: root.settings.exportEverything()
                }
            }
            ProfileRow {
                Layout.fillWidth: true
            }
        }
    }
}
