import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Rizozazez
import Rizozazez.Entry
import Root

// The main window ("main"): the root view under the interface language's
// layout direction, with the application's menus. Document windows (one per
// document id) and the settings window open from here.
ApplicationWindow {
    id: window

    readonly property string windowID: "main"
    // Open document windows by document id.
    property var documentWindows: ({})
    property var settingsWindow: null

    function openDocumentWindow(documentID) {
        const open = documentWindows[documentID]
        if (open) {
            open.show()
            open.raise()
            open.requestActivate()
            return
        }
        const created = documentWindowComponent.createObject(null, {documentID: documentID})
        if (created === null)
            return
        created.closing.connect(() => {
            delete documentWindows[documentID]
            created.destroy()
        })
        documentWindows[documentID] = created
        created.show()
    }

    function openSettingsWindow() {
        if (settingsWindow === null)
            settingsWindow = settingsWindowComponent.createObject(null)
        settingsWindow.show()
        settingsWindow.raise()
        settingsWindow.requestActivate()
    }

    title: "Rizozazez Zudur"
    width: 1280
    height: 820
    minimumWidth: 1180
    minimumHeight: 700
    visible: true
    color: Theme.palette.solidGround
    // The menus' colours follow the skin and the appearance.
    palette.window: Theme.palette.solidGround
    palette.windowText: Theme.palette.text
    palette.base: Theme.palette.ground
    palette.text: Theme.palette.text
    palette.button: Theme.palette.solidGround
    palette.buttonText: Theme.palette.text
    palette.highlight: Theme.palette.selection
    palette.highlightedText: Theme.palette.text
    palette.mid: Theme.palette.rule
    palette.dark: Theme.palette.edge
    palette.light: Theme.palette.panel

    LayoutMirroring.enabled: Language.rightToLeft
    LayoutMirroring.childrenInherit: true

    menuBar: MainMenus {
        onSettingsRequested: window.openSettingsWindow()
    }

    RootView {
        anchors.fill: parent
        locked: Entry.locked
        onSettingsRequested: window.openSettingsWindow()
        onBusinessChosen: id => AppModel.switchBusiness(id)
    }

    // What "Check for Updates…" found.
    UpdateAlert {}

    // Each time the content comes on screen (the first time included): the
    // notifier, the open-on-launch step and the menu-bar setting.
    onVisibleChanged: if (visible) Entry.mainWindowShown()

    Connections {
        target: Entry

        function onDocumentWindowRequested(documentID) {
            window.openDocumentWindow(documentID)
        }
        function onSettingsWindowRequested() {
            window.openSettingsWindow()
        }
    }

    Component {
        id: documentWindowComponent

        DocumentWindow {}
    }

    Component {
        id: settingsWindowComponent

        SettingsWindow {}
    }
}
