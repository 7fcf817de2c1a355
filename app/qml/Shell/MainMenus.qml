import QtQuick
import QtQuick.Controls
import Rizozazez
import Rizozazez.Entry
import Kit

// The main window's menus: the application, File, View and Help.
MenuBar {
    id: bar

    signal settingsRequested()

    // One choice of a picker: a skin or an appearance. The choices exclude
    // each other, so they carry a radio mark rather than a check box.
    component OptionItem: MenuItem {
        id: optionItem

        property var option

        text: option !== undefined ? option.label : ""
        checkable: true
        indicator: RadioMark {
            objectName: "radioMark"
            x: optionItem.mirrored ? optionItem.width - width - optionItem.rightPadding
                                   : optionItem.leftPadding
            y: optionItem.topPadding + (optionItem.availableHeight - height) / 2
            checked: optionItem.checked
            // The ink of the item's own text, highlighted or not.
            ink: optionItem.highlighted ? optionItem.palette.highlightedText
                                        : optionItem.palette.text
        }
    }

    Menu {
        title: "Rizozazez Zudur"

        CommandItem { command: "checkForUpdates" }
        MenuSeparator {}
        MenuItem {
            action: Action {
                text: Texts.l("Settings…")
                shortcut: "Ctrl+,"
                onTriggered: bar.settingsRequested()
            }
        }
        CommandItem { command: "lock" }
        MenuSeparator {}
        MenuItem {
            action: Action {
                text: Texts.l("Quit Rizozazez Zudur")
                shortcut: StandardKey.Quit
                onTriggered: Qt.quit()
            }
        }
    }

    Menu {
        title: Texts.l("File")

        CommandItem { command: "addDocument" }
        CommandItem { command: "pictures" }
        CommandItem { command: "emailDocument" }
        CommandItem { command: "approveSelected" }
        CommandItem { command: "recordInvoice" }
        CommandItem { command: "watchFolder" }
        MenuSeparator {}
        CommandItem { command: "openStore" }
        CommandItem { command: "restoreBackup" }
        MenuSeparator {}
        CommandItem { command: "setUpBusiness" }
        CommandItem { command: "openSample" }
        CommandItem { command: "resetSample" }
    }

    Menu {
        id: viewMenu

        title: Texts.l("View")

        Menu {
            id: skinMenu

            title: Texts.l("Theme")

            OptionItem {
                option: Theme.skinOptions[0]
                checked: option !== undefined && Theme.skin === option.value
                onTriggered: Theme.chooseSkin(option.value)
            }
            OptionItem {
                option: Theme.skinOptions[1]
                checked: option !== undefined && Theme.skin === option.value
                onTriggered: Theme.chooseSkin(option.value)
            }
        }
        Menu {
            id: appearanceMenu

            title: Texts.l("Appearance")

            OptionItem {
                option: Theme.appearanceOptions[0]
                checked: option !== undefined && Theme.appearanceChoice === option.value
                onTriggered: Theme.chooseAppearance(option.value)
            }
            OptionItem {
                option: Theme.appearanceOptions[1]
                checked: option !== undefined && Theme.appearanceChoice === option.value
                onTriggered: Theme.chooseAppearance(option.value)
            }
            OptionItem {
                option: Theme.appearanceOptions[2]
                checked: option !== undefined && Theme.appearanceChoice === option.value
                onTriggered: Theme.chooseAppearance(option.value)
            }
        }
        MenuSeparator {}
        CommandItem { command: "goReview" }
        CommandItem { command: "goLibrary" }
        CommandItem { command: "goLedger" }
        CommandItem { command: "goSources" }
        CommandItem { command: "goHandOver" }
        CommandItem { command: "goStatistics" }
    }

    Menu {
        title: Texts.l("Help")

        CommandItem { command: "keyboardShortcuts" }
        CommandItem { command: "sendFeedback" }
        CommandItem { command: "contactSupport" }
    }
}
