/*
 * Checks the menu rules as plain data, without a window or a model: menuCommandEnabled gets a
 * command and a state, and menuEntries gives the table of titles, menus and shortcuts. Named
 * states differ from a common base by a field or two, so a failing row points to the condition
 * behind it. The entry tests walk the table in its own order and compare what they collect, which
 * makes that order part of the promise.
 */
#include "Shell/MenuCommands.h"

#include "core/Localized.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace rz {
namespace menu_commands_test {

using enum MenuCommand;

// Named states of the application the menus read.
MenuState unlockedWithStore() {
    // The base of the other states. Fields not named here, such as the number of documents
    // selected together, keep their defaults.
    return {.locked = false, .lockRequired = true, .canCheckForUpdates = true, .storeOpen = true};
}
MenuState lockedWithStore() {
    MenuState state = unlockedWithStore();
    state.locked = true;
    return state;
}
MenuState noStore() {
    MenuState state = unlockedWithStore();
    state.storeOpen = false;
    return state;
}
MenuState lockSwitchedOff() {
    MenuState state = unlockedWithStore();
    state.lockRequired = false;
    return state;
}
// Starts from the locked state, so beside lockedWithStore() the update checker is the one
// difference.
MenuState cannotCheck() {
    MenuState state = lockedWithStore();
    state.canCheckForUpdates = false;
    return state;
}

// Rows are filled by position, so the order of these fields must stay that of the matrix below.
struct Row {
    MenuCommand command;
    // Enabled in: unlocked with a store, locked, no store, lock switched off.
    bool unlocked;
    bool locked;
    bool withoutStore;
    bool lockOff;
};

// The enabling matrix: every command in four states of the application.
const std::vector<Row> matrix{
    {checkForUpdates, true, true, true, true},   {lock, true, false, true, false},
    {addDocument, true, false, true, true},      {pictures, true, false, false, true},
    {emailDocument, true, false, false, true},   {recordInvoice, true, false, false, true},
    {watchFolder, true, false, true, true},      {openStore, true, false, true, true},
    {restoreBackup, true, false, true, true},    {setUpBusiness, true, false, true, true},
    {openSample, true, false, true, true},       {resetSample, true, false, true, true},
    {goReview, true, false, false, true},        {goLibrary, true, false, false, true},
    {goLedger, true, false, false, true},        {goSources, true, false, false, true},
    {goHandOver, true, false, false, true},      {goStatistics, true, false, false, true},
    {keyboardShortcuts, true, true, true, true}, {sendFeedback, true, false, true, true},
    {contactSupport, true, false, true, true},
};

// Reads a row against the four states. For lock it is true, false, true, false: it needs an
// unlocked application and the lock setting switched on, but no store. approveSelected has no row,
// because it depends on the selection and is tested on its own.
TEST(MenuEnabling, EveryCommandFollowsTheLockTheStoreAndTheLockSetting) {
    for (const Row& row : matrix) {
        const int command = static_cast<int>(row.command);
        EXPECT_EQ(menuCommandEnabled(row.command, unlockedWithStore()), row.unlocked) << command;
        EXPECT_EQ(menuCommandEnabled(row.command, lockedWithStore()), row.locked) << command;
        EXPECT_EQ(menuCommandEnabled(row.command, noStore()), row.withoutStore) << command;
        EXPECT_EQ(menuCommandEnabled(row.command, lockSwitchedOff()), row.lockOff) << command;
    }
}

TEST(MenuEnabling, ApproveSelectedNeedsTwoDocumentsAndNoLock) {
    for (const auto& [selected, locked, enabled] :
         std::vector<std::tuple<int, bool, bool>>{{0, false, false},
                                                  {1, false, false},
                                                  {2, false, true},
                                                  {5, false, true},
                                                  {2, true, false}}) {
        // Built without a store to show that the selection decides: 1 is too few, 2 is enough, and
        // 2 under the lock is refused again.
        MenuState state = noStore();
        state.selectedTogether = selected;
        state.locked = locked;
        EXPECT_EQ(menuCommandEnabled(approveSelected, state), enabled) << selected << locked;
    }
}

TEST(MenuEnabling, CheckForUpdatesFollowsTheCheckerAlone) {
    // Still enabled under the lock; the next line changes the checker alone and turns it off.
    EXPECT_TRUE(menuCommandEnabled(checkForUpdates, lockedWithStore()));
    EXPECT_FALSE(menuCommandEnabled(checkForUpdates, cannotCheck()));
}

TEST(MenuEntries, PlacesCarryCtrlAndTheirPositionInTheSidebarsOrder) {
    // Title and shortcut are collected in table order, so one comparison catches a moved place as
    // well as a wrong number. Ledger, third in the list, must carry Ctrl+3.
    std::vector<std::pair<std::string, std::string>> places;
    for (const MenuEntry& entry : menuEntries()) {
        if (entry.section) {
            EXPECT_EQ(entry.menu, MenuName::view);
            places.emplace_back(entry.title, entry.shortcut);
        }
    }
    const std::vector<std::pair<std::string, std::string>> expected{
        {"Needs Review", "Ctrl+1"}, {"All Documents", "Ctrl+2"},      {"Ledger", "Ctrl+3"},
        {"Sources", "Ctrl+4"},      {"Hand to Accountant", "Ctrl+5"}, {"Statistics", "Ctrl+6"}};
    EXPECT_EQ(places, expected);
}

TEST(MenuEntries, ShortcutsAreUniqueAndTheLockKeyAvoidsTheDesktops) {
    std::set<std::string> seen;
    for (const MenuEntry& entry : menuEntries()) {
        // Entries may go without a shortcut. Put into the set, a second empty one would count as a
        // duplicate.
        if (entry.shortcut.empty()) {
            continue;
        }
        // insert gives false in second when the shortcut was already there.
        EXPECT_TRUE(seen.insert(entry.shortcut).second) << entry.shortcut;
        EXPECT_EQ(entry.shortcut.find("Meta"), std::string::npos) << entry.shortcut;
        EXPECT_NE(entry.shortcut, "Ctrl+Alt+L");
    }
    // Looked up after the loop, when the set holds every shortcut of the table.
    EXPECT_TRUE(seen.contains("Ctrl+Shift+L"));
    EXPECT_TRUE(seen.contains("Ctrl+Shift+O"));
    EXPECT_TRUE(seen.contains("Ctrl+/"));
}

TEST(MenuEntries, TheHelpMenuHoldsOnlyItsThreeCommands) {
    std::vector<MenuCommand> help;
    for (const MenuEntry& entry : menuEntries()) {
        if (entry.menu == MenuName::help) {
            help.push_back(entry.command);
        }
    }
    // Comparing whole vectors fixes the order too, and a fourth command in this menu would fail
    // it.
    EXPECT_EQ(help, (std::vector<MenuCommand>{keyboardShortcuts, sendFeedback, contactSupport}));
}

TEST(MenuEntries, NamesFindTheirCommands) {
    EXPECT_EQ(menuCommandNamed("openSample"), openSample);
    EXPECT_EQ(menuCommandNamed("goStatistics"), goStatistics);
    EXPECT_EQ(menuCommandNamed("nothing"), std::nullopt);
}

} // namespace menu_commands_test
} // namespace rz
