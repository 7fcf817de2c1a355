import QtQuick
import QtQuick.Layouts
import Rizozazez
import Rizozazez.Root
import Rizozazez.Entry
import Kit
import TitleBar
import Business
import StoreCare

// The working window: the title bar, the banners, the sidebar (glass skin
// only) and the current section's screen, with the window's overlays and
// sheets above them. A warning the user hid lasts as long as this view.
Item {
    id: main

    required property RootChoice choice

    signal settingsRequested()
    signal businessChosen(string id)

    readonly property bool glass: Theme.skin === "glass"

    // At the program's start the layers, the section's screen and the
    // selected document's pane are made over several turns of the event
    // loop, so that the window keeps answering: the store opens once the
    // layers are made, and the start ends once the screen is whole. Made at
    // once afterwards, as a section switch must not show an empty pane.
    readonly property bool making: layers.status === Loader.Loading
                                   || screen.status === Loader.Loading
                                   || (screen.item !== null && screen.item.making === true)
    onMakingChanged: Entry.tellMaking(main, making)

    WindowBackground {}

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TitleBar {
            objectName: "titleBar"
            Layout.fillWidth: true
        }

        StorageBanner {
            Layout.fillWidth: true
        }

        BusinessBanner {
            Layout.fillWidth: true
        }

        Rule {
            objectName: "paneRule"
            visible: !main.glass
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: main.glass ? 12 : 0
            Layout.rightMargin: main.glass ? 12 : 0
            Layout.bottomMargin: main.glass ? 12 : 0
            spacing: 12

            GlassSidebar {
                id: glassSidebar
                objectName: "sidebar"
                visible: main.glass
                // No business to show while no store is open.
                showsBusiness: main.choice.screen !== RootScreens.NoStore
                Layout.fillHeight: true
                onSettingsRequested: main.settingsRequested()
                onBusinessChosen: id => main.businessChosen(id)
            }
            // The sidebar card's "New business…".
            NewBusinessPopup {
                wanted: glassSidebar.addingBusiness
                onClosed: glassSidebar.addingBusiness = false
            }

            Loader {
                id: screen
                objectName: "screen"
                Layout.fillWidth: true
                Layout.fillHeight: true
                asynchronous: Entry.firstStart

                // A new section, or the signing screen for another document,
                // starts with a fresh screen.
                readonly property string key: main.choice.screenKey
                onKeyChanged: {
                    active = false
                    active = true
                }
                // Each screen is read and compiled the first time it
                // shows, not with the window.
                source: {
                    switch (main.choice.screen) {
                    case RootScreens.Ledger:
                        return Qt.resolvedUrl("../Ledger/LedgerScreen.qml")
                    case RootScreens.Statistics:
                        return Qt.resolvedUrl("../Statistics/StatisticsScreen.qml")
                    case RootScreens.HandOver:
                        return Qt.resolvedUrl("../HandOver/HandOverScreen.qml")
                    case RootScreens.Sources:
                        return Qt.resolvedUrl("../Sources/SourcesScreen.qml")
                    case RootScreens.Income:
                        return Qt.resolvedUrl("../Income/IncomeScreen.qml")
                    case RootScreens.Sign:
                        return Qt.resolvedUrl("../Sign/SignScreen.qml")
                    case RootScreens.NoStore:
                        return Qt.resolvedUrl("NoStoreView.qml")
                    default:
                        return Qt.resolvedUrl("../Documents/DocumentsScreen.qml")
                    }
                }

                // The signing screen's link to the signing settings.
                Connections {
                    target: screen.item
                    ignoreUnknownSignals: true

                    function onSettingsRequested() {
                        main.settingsRequested()
                    }
                }
            }
        }
    }

    // The overlays and sheets, made once the window's first frame is drawn
    // (at once in a window already started) and kept.
    Loader {
        id: layers

        readonly property bool wanted: !Entry.deferring

        objectName: "mainLayers"
        anchors.fill: parent
        active: false
        asynchronous: Entry.firstStart
        source: Qt.resolvedUrl("MainLayers.qml")
        onWantedChanged: if (wanted) active = true
        Component.onCompleted: if (wanted) active = true
    }
}
