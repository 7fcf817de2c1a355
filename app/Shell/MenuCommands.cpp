/*
 * Turns a snapshot of application state into yes-or-no answers for the menu commands, and builds
 * the list of entries the menus show. The rules and the list are independent: an entry carries no
 * enabled flag, so a caller asks for the list and then applies the rule to each entry's command.
 * Nothing is cached, and looking a command up by name searches a freshly built list, so the ids
 * are written in one place only. The View entries are derived from the model's places rather than
 * listed by hand.
 */
#include "Shell/MenuCommands.h"

#include "core/Localized.h"
#include "model/Places.h"

#include <array>

namespace rz {

// Reads nothing but its arguments. Whether a command's hook is set is not considered here. There
// is no default case, so a compiler that checks switches over enums can point out a command added
// without a rule.
bool menuCommandEnabled(MenuCommand command, const MenuState& state) {
    switch (command) {
    case MenuCommand::checkForUpdates:
        return state.canCheckForUpdates;
    case MenuCommand::lock:
        // Never unlocks: that happens on the lock screen.
        return state.lockRequired && !state.locked;
    case MenuCommand::addDocument:
    case MenuCommand::watchFolder:
    case MenuCommand::openStore:
    case MenuCommand::restoreBackup:
    case MenuCommand::setUpBusiness:
    case MenuCommand::openSample:
    case MenuCommand::resetSample:
        return !state.locked;
    case MenuCommand::pictures:
    case MenuCommand::emailDocument:
    case MenuCommand::recordInvoice:
        return !state.locked && state.storeOpen;
    case MenuCommand::approveSelected:
        // Approving together needs at least two documents: with one selected the item stays
        // disabled.
        return !state.locked && state.selectedTogether >= 2;
    case MenuCommand::goReview:
    case MenuCommand::goLibrary:
    case MenuCommand::goLedger:
    case MenuCommand::goSources:
    case MenuCommand::goHandOver:
    case MenuCommand::goStatistics:
        return state.storeOpen && !state.locked;
    case MenuCommand::keyboardShortcuts:
        // The one command that depends on no state; it works even while locked.
        return true;
    case MenuCommand::sendFeedback:
    case MenuCommand::contactSupport:
        return !state.locked;
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return false;
}

namespace {

// The place commands in the order of the sidebar's places.
constexpr std::array<MenuCommand, 6> menuPlaceCommands{
    MenuCommand::goReview,  MenuCommand::goLibrary,  MenuCommand::goLedger,
    MenuCommand::goSources, MenuCommand::goHandOver, MenuCommand::goStatistics};
// Paired by index with menuPlaceCommands: a change of order or length in one needs the same change
// in the other.
constexpr std::array<const char*, 6> menuPlaceCommandNames{
    "goReview", "goLibrary", "goLedger", "goSources", "goHandOver", "goStatistics"};

// A place's title in the interface language (the places list keeps English).
std::string menuPlaceTitle(Section section) {
    switch (section) {
    case Section::review:
        return L("Needs Review");
    case Section::library:
        return L("All Documents");
    case Section::ledger:
        return L("Ledger");
    case Section::sources:
        return L("Sources");
    case Section::handOver:
        return L("Hand to Accountant");
    case Section::statistics:
        return L("Statistics");
    // A section without a place command gets an empty title.
    default:
        return {};
    }
}

// Leaves the section empty; the place items, which need one, are built directly in menuEntries.
MenuEntry menuEntryOf(MenuCommand command, MenuName menu, const char* id, std::string title,
                      const char* shortcut, bool separatorBefore = false) {
    MenuEntry entry{command, menu, id, std::move(title), shortcut, separatorBefore, std::nullopt};
    return entry;
}

} // namespace

std::vector<MenuEntry> menuEntries() {
    using enum MenuCommand;
    using enum MenuName;
    std::vector<MenuEntry> entries{
        menuEntryOf(checkForUpdates, application, "checkForUpdates", L("Check for Updates…"), ""),
        menuEntryOf(lock, application, "lock", L("Lock Rizozazez Zudur"), "Ctrl+Shift+L"),
        menuEntryOf(addDocument, file, "addDocument", L("Add Document…"), "Ctrl+O"),
        menuEntryOf(pictures, file, "pictures", L("New Document from Clipboard Pictures…"), ""),
        menuEntryOf(emailDocument, file, "emailDocument", L("Email This Document"), "Ctrl+Shift+E"),
        menuEntryOf(approveSelected, file, "approveSelected", L("Approve Selected…"),
                    "Ctrl+Shift+A"),
        menuEntryOf(recordInvoice, file, "recordInvoice", L("Record an Issued Invoice…"), "Ctrl+N"),
        menuEntryOf(watchFolder, file, "watchFolder", L("Watch a Folder…"), ""),
        menuEntryOf(openStore, file, "openStore", L("Open Store…"), "Ctrl+Shift+O", true),
        menuEntryOf(restoreBackup, file, "restoreBackup", L("Restore from a Backup…"), ""),
        menuEntryOf(setUpBusiness, file, "setUpBusiness", L("Set Up a Business…"), "", true),
        menuEntryOf(openSample, file, "openSample", L("Open Sample Data"), ""),
        menuEntryOf(resetSample, file, "resetSample", L("Reset Sample Data"), ""),
    };
    // The qualification is needed: the new variable already hides the function's name within its
    // own initializer.
    const auto& places = rz::places();
    // Commands and places are matched by position, so the places must keep the order of
    // menuPlaceCommands, or an item would carry another section's title and target. The first
    // place gets "Ctrl+1" and the divider, the sixth "Ctrl+6"; a seventh would get no item.
    for (std::size_t i = 0; i < places.size() && i < menuPlaceCommands.size(); ++i) {
        entries.push_back({menuPlaceCommands[i], view, menuPlaceCommandNames[i],
                           menuPlaceTitle(places[i].section), "Ctrl+" + std::to_string(i + 1),
                           i == 0, places[i].section});
    }
    entries.push_back(menuEntryOf(keyboardShortcuts, help, "keyboardShortcuts",
                                  L("Keyboard Shortcuts"), "Ctrl+/"));
    entries.push_back(menuEntryOf(sendFeedback, help, "sendFeedback", L("Send Feedback…"), ""));
    entries.push_back(
        menuEntryOf(contactSupport, help, "contactSupport", L("Contact Support…"), ""));
    return entries;
}

// Each call builds and translates the whole list before searching it. The comparison is exact and
// case-sensitive.
std::optional<MenuCommand> menuCommandNamed(const std::string& id) {
    for (const MenuEntry& entry : menuEntries()) {
        if (entry.id == id) {
            return entry.command;
        }
    }
    return std::nullopt;
}

// The name is put into a translated phrase rather than appended, so a language can place it where
// its grammar wants it.
std::string undoMenuTitle(const std::string& stepName) {
    return stepName.empty() ? L("Undo") : L("Undo %@", {stepName});
}

std::string redoMenuTitle(const std::string& stepName) {
    return stepName.empty() ? L("Redo") : L("Redo %@", {stepName});
}

} // namespace rz
