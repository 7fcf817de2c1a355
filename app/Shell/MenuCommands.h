#pragma once

#include "model/ModelTypes.h"

#include <optional>
#include <string>
#include <vector>

namespace rz {

// The commands of the menu bar that depend on state. The theme and
// appearance pickers, Settings and Quit are always available and not listed.
enum class MenuCommand {
    checkForUpdates,
    lock,
    addDocument,
    pictures,
    emailDocument,
    approveSelected,
    recordInvoice,
    watchFolder,
    openStore,
    restoreBackup,
    setUpBusiness,
    openSample,
    resetSample,
    goReview,
    goLibrary,
    goLedger,
    goSources,
    goHandOver,
    goStatistics,
    keyboardShortcuts,
    sendFeedback,
    contactSupport,
};

// The menu a command lives in.
enum class MenuName { application, file, view, help };

// What the enabling rules read.
struct MenuState {
    // The application is locked now.
    bool locked = false;
    // The app lock is switched on.
    bool lockRequired = false;
    // The update checker can check now.
    bool canCheckForUpdates = false;
    bool storeOpen = false;
    // How many documents are selected together.
    int selectedTogether = 0;
};

// Whether the command can be chosen in `state`. Every File command is
// disabled while locked; the lock command needs the lock switched on and the
// application unlocked; the places need an open store.
bool menuCommandEnabled(MenuCommand command, const MenuState& state);

// One item of a menu, in menu order.
struct MenuEntry {
    MenuCommand command;
    MenuName menu;
    // The command's stable name for QML ("openSample").
    std::string id;
    // In the interface language.
    std::string title;
    // As Qt reads key sequences ("Ctrl+Shift+O"); empty for none. The
    // Command key becomes Ctrl; the lock key, which desktops keep for locking
    // the screen (Super+L, Ctrl+Alt+L), becomes Ctrl+Shift+L.
    std::string shortcut;
    // A divider comes before the item.
    bool separatorBefore = false;
    // The section a place item goes to.
    std::optional<Section> section;
};

// Every command in its menu's order: application, File, View (the places
// after the pickers), Help. Titles are looked up anew on every call, so a new
// interface language shows at once.
std::vector<MenuEntry> menuEntries();

// The Edit menu's titles for the step the window's undo stack would take
// back or repeat: "Undo" followed by the step's name, or "Undo" alone when
// the name is empty (nothing to take back); the same for "Redo".
std::string undoMenuTitle(const std::string& stepName);
std::string redoMenuTitle(const std::string& stepName);

// The command named `id`, or nothing for an unknown name.
std::optional<MenuCommand> menuCommandNamed(const std::string& id);

} // namespace rz
