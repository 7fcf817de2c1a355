import QtQuick
import QtQuick.Controls
import Rizozazez
import Rizozazez.Root
import Kit

// What fills the main window: the store-unlock view, the setup assistant, the
// lock screen or the main content, chosen from the model's launch state and
// the app lock, and over any of them the sheet that opens a received bundle.
// Each view is built afresh whenever the choice changes.
Item {
    id: root

    // The app lock's state; the window binds it to the app lock.
    property bool locked: false

    // The sidebar's Settings row: the window opens the settings.
    signal settingsRequested()
    // A business of the sidebar's card was chosen.
    signal businessChosen(string id)

    readonly property RootChoice choice: RootChoice {
        model: AppModel
        locked: root.locked
    }
    readonly property int content: choice.content

    // Each view is read and compiled the first time it shows rather than
    // with the window: the window's first frame waits only for the view it
    // shows.
    Loader {
        id: shown
        objectName: "rootContent"
        anchors.fill: parent

        function show() {
            switch (root.content) {
            case RootScreens.Unlock:
                setSource(Qt.resolvedUrl("../Setup/UnlockView.qml"),
                          { folder: root.choice.unlockFolder })
                break
            case RootScreens.Setup:
                setSource(Qt.resolvedUrl("../Setup/SetupAssistant.qml"))
                break
            case RootScreens.Lock:
                setSource(Qt.resolvedUrl("../AppLock/LockScreen.qml"),
                          { objectName: "lockScreen", compact: false })
                break
            default:
                setSource(Qt.resolvedUrl("MainContent.qml"), { choice: root.choice })
            }
        }

        Component.onCompleted: show()
        onLoaded: {
            if (root.content === RootScreens.Unlock)
                item.folder = Qt.binding(() => root.choice.unlockFolder)
        }

        Connections {
            target: root
            function onContentChanged() {
                shown.show()
            }
        }
        Connections {
            target: shown.item
            ignoreUnknownSignals: true

            function onSettingsRequested() {
                root.settingsRequested()
            }
            function onBusinessChosen(id) {
                root.businessChosen(id)
            }
        }
    }

    // Shown while a received bundle waits to be opened. Only the model asks
    // for it; however the sheet closes, the bundle stops waiting.
    Popup {
        id: bundleSheet
        objectName: "bundleSheet"

        readonly property bool wanted: root.choice.openingBundle.length > 0

        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape
        padding: 0
        onWantedChanged: wanted ? open() : close()
        Component.onCompleted: if (wanted) open()
        onClosed: root.choice.bundleSheetClosed()

        // Made while a bundle waits, not with the window.
        contentItem: Loader {
            active: bundleSheet.wanted || bundleSheet.visible
            focus: true
            sourceComponent: OpenBundleSheet {
                bundle: root.choice.openingBundle
                onDismissed: bundleSheet.close()
            }
        }
    }

    // The keyboard-shortcuts sheet over the unlock view, the setup assistant
    // and the lock screen, which have no sheets of their own. It shows while
    // the model asks for it; closing it clears the request, unless the main
    // content took over and shows the sheet itself.
    Popup {
        id: shortcutsSheet

        readonly property bool wanted: AppModel.showingShortcuts
                                       && root.content !== RootScreens.Main

        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape
        padding: 0
        onWantedChanged: wanted ? open() : close()
        Component.onCompleted: if (wanted) open()
        onClosed: {
            if (root.content !== RootScreens.Main && AppModel.showingShortcuts)
                AppModel.showingShortcuts = false
        }

        Overlay.modal: Rectangle {
            color: Theme.palette.sheetScrim
        }
        background: null
        contentItem: Loader {
            active: shortcutsSheet.wanted || shortcutsSheet.visible
            focus: true
            sourceComponent: ShortcutsSheet {
                objectName: "rootShortcutsSheet"
                onDismissed: shortcutsSheet.close()
            }
        }
    }
}
