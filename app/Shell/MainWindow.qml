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

    // The windows' components, compiled the first time one is opened rather
    // than with the main window, which they would hold up.
    property var components: ({})

    function madeComponent(name, file) {
        if (!components[name]) {
            const component = Qt.createComponent(Qt.resolvedUrl(file))
            if (component.status === Component.Error)
                console.warn(component.errorString())
            components[name] = component
        }
        return components[name]
    }

    function openDocumentWindow(documentID) {
        const open = documentWindows[documentID]
        if (open) {
            open.show()
            open.raise()
            open.requestActivate()
            return
        }
        const created = window.madeComponent("documentWindow", "DocumentWindow.qml")
                              .createObject(null, {documentID: documentID})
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
            settingsWindow = window.madeComponent("settingsWindow", "SettingsWindow.qml")
                                   .createObject(null)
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
    // The colours of the stock controls' parts that the kit does not draw
    // itself (the menu bar, tooltips), following the skin and the
    // appearance: opaque where they float over the window, and set group by
    // group so that disabled controls keep a faded look of their own.
    readonly property var surfaces: Looks.menu(Theme.skin, Theme.palette)
    palette.active.window: Theme.palette.solidGround
    palette.inactive.window: Theme.palette.solidGround
    palette.disabled.window: Theme.palette.solidGround
    palette.active.windowText: Theme.palette.text
    palette.inactive.windowText: Theme.palette.text
    palette.disabled.windowText: surfaces.disabledText
    palette.active.base: surfaces.fill
    palette.inactive.base: surfaces.fill
    palette.disabled.base: surfaces.fill
    palette.active.text: Theme.palette.text
    palette.inactive.text: Theme.palette.text
    palette.disabled.text: surfaces.disabledText
    palette.active.button: Theme.palette.solidGround
    palette.inactive.button: Theme.palette.solidGround
    palette.disabled.button: Theme.palette.solidGround
    palette.active.buttonText: Theme.palette.text
    palette.inactive.buttonText: Theme.palette.text
    palette.disabled.buttonText: surfaces.disabledText
    palette.active.highlight: Theme.palette.selection
    palette.inactive.highlight: Theme.palette.selection
    palette.active.highlightedText: Theme.palette.text
    palette.inactive.highlightedText: Theme.palette.text
    palette.active.mid: Theme.palette.rule
    palette.inactive.mid: Theme.palette.rule
    palette.active.dark: Theme.palette.edge
    palette.inactive.dark: Theme.palette.edge
    palette.active.light: Theme.palette.panel
    palette.inactive.light: Theme.palette.panel
    palette.active.toolTipBase: surfaces.fill
    palette.inactive.toolTipBase: surfaces.fill
    palette.active.toolTipText: surfaces.text
    palette.inactive.toolTipText: surfaces.text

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
    // notifier, then, once the window has drawn its frame, the open-on-launch
    // step and the menu-bar setting.
    onVisibleChanged: if (visible) Entry.mainWindowShown(window)

    Connections {
        target: Entry

        function onDocumentWindowRequested(documentID) {
            window.openDocumentWindow(documentID)
        }
        function onSettingsWindowRequested() {
            window.openSettingsWindow()
        }
    }
}
