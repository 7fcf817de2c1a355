import QtQuick
import QtQuick.Controls
import Rizozazez
import Rizozazez.Entry
import Kit

// The main window's menus: the application, File, Edit, View and Help, drawn by
// the kit's themed menus.
MenuBar {
    id: bar

    signal settingsRequested()

    // The menus' entries are made once the window's first frame is drawn, with
    // the overlays (at once in a window already started): that frame shows
    // only the menus' titles, and no key reaches the window before it.
    readonly property bool made: !Entry.deferring

    ThemedMenu {
        id: applicationMenu

        title: "Rizozazez Zudur"

        DeferredMenuEntries {
            menu: applicationMenu
            made: bar.made
            entries: Component {
                MenuEntryList {
                    CommandItem { command: "checkForUpdates" }
                    ThemedMenuSeparator {}
                    ThemedMenuItem {
                        action: Action {
                            text: Texts.l("Settings…")
                            shortcut: "Ctrl+,"
                            onTriggered: bar.settingsRequested()
                        }
                    }
                    CommandItem { command: "lock" }
                    ThemedMenuSeparator {}
                    ThemedMenuItem {
                        action: Action {
                            text: Texts.l("Quit Rizozazez Zudur")
                            shortcut: StandardKey.Quit
                            onTriggered: Qt.quit()
                        }
                    }
                }
            }
        }
    }

    ThemedMenu {
        id: fileMenu

        title: Texts.l("File")

        DeferredMenuEntries {
            menu: fileMenu
            made: bar.made
            entries: Component {
                MenuEntryList {
                    CommandItem { command: "addDocument" }
                    CommandItem { command: "pictures" }
                    CommandItem { command: "emailDocument" }
                    CommandItem { command: "approveSelected" }
                    CommandItem { command: "recordInvoice" }
                    CommandItem { command: "watchFolder" }
                    ThemedMenuSeparator {}
                    CommandItem { command: "openStore" }
                    CommandItem { command: "restoreBackup" }
                    ThemedMenuSeparator {}
                    CommandItem { command: "setUpBusiness" }
                    CommandItem { command: "openSample" }
                    CommandItem { command: "resetSample" }
                }
            }
        }
    }

    // Takes back or repeats the last step of the window's undo stack (an
    // approval, a rejection, a bulk approval …), named after it.
    ThemedMenu {
        id: editMenu

        title: Texts.l("Edit")

        DeferredMenuEntries {
            menu: editMenu
            made: bar.made
            entries: Component {
                MenuEntryList {
                    ThemedMenuItem {
                        objectName: "undoItem"
                        action: Action {
                            text: Menus.undoTitle
                            shortcut: StandardKey.Undo
                            enabled: Menus.canUndo
                            onTriggered: Menus.undo()
                        }
                    }
                    ThemedMenuItem {
                        objectName: "redoItem"
                        action: Action {
                            text: Menus.redoTitle
                            shortcut: StandardKey.Redo
                            enabled: Menus.canRedo
                            onTriggered: Menus.redo()
                        }
                    }
                }
            }
        }
    }

    ThemedMenu {
        id: viewMenu

        title: Texts.l("View")

        DeferredMenuEntries {
            menu: viewMenu
            made: bar.made
            entries: Component {
                MenuEntryList {
                    ThemedMenu {
                        id: skinMenu

                        title: Texts.l("Theme")

                        MenuOptionItem {
                            option: Theme.skinOptions[0]
                            checked: option !== undefined && Theme.skin === option.value
                            onTriggered: Theme.chooseSkin(option.value)
                        }
                        MenuOptionItem {
                            option: Theme.skinOptions[1]
                            checked: option !== undefined && Theme.skin === option.value
                            onTriggered: Theme.chooseSkin(option.value)
                        }
                    }
                    ThemedMenu {
                        id: appearanceMenu

                        title: Texts.l("Appearance")

                        MenuOptionItem {
                            option: Theme.appearanceOptions[0]
                            checked: option !== undefined && Theme.appearanceChoice === option.value
                            onTriggered: Theme.chooseAppearance(option.value)
                        }
                        MenuOptionItem {
                            option: Theme.appearanceOptions[1]
                            checked: option !== undefined && Theme.appearanceChoice === option.value
                            onTriggered: Theme.chooseAppearance(option.value)
                        }
                        MenuOptionItem {
                            option: Theme.appearanceOptions[2]
                            checked: option !== undefined && Theme.appearanceChoice === option.value
                            onTriggered: Theme.chooseAppearance(option.value)
                        }
                    }
                    ThemedMenuSeparator {}
                    CommandItem { command: "goReview" }
                    CommandItem { command: "goLibrary" }
                    CommandItem { command: "goLedger" }
                    CommandItem { command: "goSources" }
                    CommandItem { command: "goHandOver" }
                    CommandItem { command: "goStatistics" }
                }
            }
        }
    }

    ThemedMenu {
        id: helpMenu

        title: Texts.l("Help")

        DeferredMenuEntries {
            menu: helpMenu
            made: bar.made
            entries: Component {
                MenuEntryList {
                    CommandItem { command: "keyboardShortcuts" }
                    CommandItem { command: "sendFeedback" }
                    CommandItem { command: "contactSupport" }
                }
            }
        }
    }
}
