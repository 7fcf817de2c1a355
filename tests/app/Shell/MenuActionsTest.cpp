/*
 * Drives the menus over a real model: a command is run by its name, and the test then reads the
 * model, the enabled flags or the titles to see what came of it. Enabling follows the open store,
 * the lock, the selection and the hooks that other services set. The later tests put undo stacks
 * behind the Edit menu: the window's own, a sheet's in front of it, and one whose step names
 * follow the language. Signal spies show that the menus announce a change as well as answer
 * rightly when asked.
 */
#include "Shell/MenuActions.h"

#include "Income/IncomeFacet.h"
#include "Review/ReviewFacet.h"
#include "Settings/SettingsFacet.h"
#include "Sign/SigningFacet.h"
#include "StoreCare/StoreCareFacet.h"
#include "app/model/AppModelFixture.h"
#include "app/model/SampleModel.h"
#include "theme/LanguageStore.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace rz {
namespace menu_actions_test {

using namespace app_testing;

// One store for the whole run, so the reference outlives the menus built on it. Its preferences
// are in memory, and the language is fixed to British English because the undo titles are compared
// word for word.
LanguageStore& english() {
    static LanguageStore language(std::make_shared<MemoryPreferences>(),
                                  PlatformLanguages{{"en_GB"}, "GB"});
    return language;
}

// Goes through the map that commands() gives: id, then the entry's own map, then its enabled flag.
// An absent id or key falls through Qt's defaults to false, so an unknown id reads as disabled.
bool itemEnabled(const MenuActions& menus, const char* id) {
    return menus.commands()
        .value(QString::fromLatin1(id))
        .toMap()
        .value(QStringLiteral("enabled"))
        .toBool();
}

TEST(MenuActions, TheSampleOpensFromTheMenuAndThePlacesFollowTheOpenStore) {
    ModelFixture fixture;
    std::filesystem::create_directories(fixture.home.path() / "Sample store");
    AppModel model(fixture.services());
    MenuActions menus(model, english());
    QSignalSpy items(&menus, &MenuActions::itemsChanged);

    EXPECT_TRUE(itemEnabled(menus, "openSample"));
    EXPECT_FALSE(itemEnabled(menus, "goLedger"));
    menus.run(QStringLiteral("openSample"));

    ASSERT_NE(model.store(), nullptr);
    // At least one, since opening a store may announce the items more than once; the count itself
    // is no promise.
    EXPECT_GE(items.count(), 1);
    EXPECT_TRUE(itemEnabled(menus, "goLedger"));
    menus.run(QStringLiteral("goLedger"));
    EXPECT_EQ(model.section(), Section::ledger);
    EXPECT_FALSE(model.selectedPeriodID().isEmpty());
}

TEST(MenuActions, LockingDisablesTheCommandsAndTheyThenDoNothing) {
    ModelFixture fixture;
    AppModel model(fixture.services());
    MenuActions menus(model, english());
    QSignalSpy items(&menus, &MenuActions::itemsChanged);

    menus.setLocked(true);
    EXPECT_EQ(items.count(), 1);
    EXPECT_FALSE(itemEnabled(menus, "setUpBusiness"));
    EXPECT_TRUE(itemEnabled(menus, "keyboardShortcuts"));
    menus.run(QStringLiteral("setUpBusiness"));
    // The refused run leaves the launch at ready. The same command after unlocking reaches setup,
    // so it was the lock that held it back.
    EXPECT_EQ(model.launch(), Launch::ready());

    menus.setLocked(false);
    menus.run(QStringLiteral("setUpBusiness"));
    EXPECT_EQ(model.launch(), Launch::setup());
}

TEST(MenuActions, SheetCommandsRaiseTheirModelFields) {
    ModelFixture fixture;
    auto folder = fixture.makeStore("Books");
    AppModel model(fixture.services());
    model.open(folder);
    // The commands below need an open store, so the test stops here if opening failed.
    ASSERT_NE(model.store(), nullptr);
    MenuActions menus(model, english());
    int mainWindowOpened = 0;
    // Counts requests for the main window. The five commands that follow add up to exactly one.
    model.openMainWindow = [&] { ++mainWindowOpened; };

    menus.run(QStringLiteral("recordInvoice"));
    menus.run(QStringLiteral("restoreBackup"));
    menus.run(QStringLiteral("keyboardShortcuts"));
    menus.run(QStringLiteral("pictures"));
    menus.run(QStringLiteral("sendFeedback"));
    EXPECT_TRUE(model.income().recordingInvoice());
    EXPECT_TRUE(model.storeCare().restoring());
    EXPECT_TRUE(model.showingShortcuts());
    // Asserted rather than expected, because the next line reads through the optional.
    ASSERT_TRUE(model.signing().toolSheet());
    EXPECT_EQ(model.signing().toolSheet()->kind, ToolSheet::Kind::pictures);
    EXPECT_EQ(model.settingsPane().feedbackMoment(), FeedbackMoment::menu);
    EXPECT_EQ(mainWindowOpened, 1);

    // Approving together needs a second document in the selection.
    menus.run(QStringLiteral("approveSelected"));
    EXPECT_FALSE(model.reviewing().bulkApproving());
    // Two ids are enough to switch the command on; with the empty selection before, the same run
    // left the sheet closed.
    model.setMultiSelection({QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_TRUE(itemEnabled(menus, "approveSelected"));
    menus.run(QStringLiteral("approveSelected"));
    EXPECT_TRUE(model.reviewing().bulkApproving());
}

TEST(MenuActions, CommandsOfOtherServicesWaitForTheirHooks) {
    ModelFixture fixture;
    AppModel model(fixture.services());
    MenuActions menus(model, english());
    // With the lock required and update checks possible, lock and checkForUpdates lack nothing but
    // a hook. The loop therefore measures the missing hook and not the application's state.
    menus.setLockRequired(true);
    menus.setCanCheckForUpdates(true);

    for (const char* id :
         {"checkForUpdates", "lock", "addDocument", "watchFolder", "openStore", "contactSupport"}) {
        EXPECT_FALSE(itemEnabled(menus, id)) << id;
    }
    int locks = 0;
    // Setting the hook enables the command at once and is what run then calls.
    menus.setHook(MenuCommand::lock, [&] { ++locks; });
    EXPECT_TRUE(itemEnabled(menus, "lock"));
    menus.run(QStringLiteral("lock"));
    EXPECT_EQ(locks, 1);
    // Locked: the lock command is off until the lock screen unlocks.
    menus.setLocked(true);
    menus.run(QStringLiteral("lock"));
    EXPECT_EQ(locks, 1);
}


// A step that counts how often it was taken back and repeated.
class CountedStep : public QUndoCommand {
public:
    // The counter belongs to the test and is held by reference, so it must still exist whenever
    // undo runs.
    CountedStep(const QString& name, int& undone) : QUndoCommand(name), undone_(undone) {}
    void undo() override { ++undone_; }
    // QUndoStack::push calls redo straight away. Doing nothing here lets a push leave the count at
    // zero.
    void redo() override {}

private:
    int& undone_;
};

TEST(MenuActions, TheEditMenuNamesTheStackStepsAndLockingStopsThem) {
    ModelFixture fixture;
    AppModel model(fixture.services());
    MenuActions menus(model, english());
    // Without a stack the title is the bare word and the item is off, so the menu can show before
    // any window has handed one over.
    EXPECT_EQ(menus.undoTitle(), QStringLiteral("Undo"));
    EXPECT_FALSE(menus.canUndo());

    QUndoStack stack;
    menus.setUndoStack(&stack);
    QSignalSpy changes(&menus, &MenuActions::undoChanged);
    int undone = 0;
    // The stack takes ownership of the pushed step and deletes it. The step's text becomes the
    // second half of the title.
    stack.push(new CountedStep(QStringLiteral("Approval of 2026-10-009"), undone));
    EXPECT_GE(changes.count(), 1);
    EXPECT_EQ(menus.undoTitle(), QStringLiteral("Undo Approval of 2026-10-009"));
    EXPECT_EQ(menus.redoTitle(), QStringLiteral("Redo"));
    EXPECT_FALSE(menus.canRedo());

    menus.setLocked(true);
    EXPECT_FALSE(menus.canUndo());
    // Called although the item is off: undo() has to refuse by itself, since a caller need not
    // have asked canUndo() first.
    menus.undo();
    EXPECT_EQ(undone, 0);

    menus.setLocked(false);
    menus.undo();
    EXPECT_EQ(undone, 1);
    // The taken-back step moves its name from the Undo title to the Redo title.
    EXPECT_EQ(menus.redoTitle(), QStringLiteral("Redo Approval of 2026-10-009"));
    EXPECT_EQ(menus.undoTitle(), QStringLiteral("Undo"));
}

// While a sheet with an undo of its own shows, Undo and Redo are the sheet's;
// under any other sheet or alert they take back no step of the window, and
// once it closes they do again.
TEST(MenuActions, UndoIsTheSheetsOwnWhileOneShowsAndWaitsUnderAnyOther) {
    ModelFixture fixture;
    AppModel model(fixture.services());
    MenuActions menus(model, english());
    QUndoStack window;
    menus.setUndoStack(&window);
    int approvals = 0;
    window.push(new CountedStep(QStringLiteral("Approval of 2026-10-009"), approvals));

    {
        // A stand-in for the annotate sheet: its marks are steps of its own.
        QUndoStack marks;
        int marksUndone = 0;
        marks.push(new CountedStep(QStringLiteral("Mark"), marksUndone));
        // From here the sheet's stack stands in front of the window's. The title stays a plain
        // Undo although the step is called Mark.
        menus.setSheetUndo(&marks);
        EXPECT_EQ(menus.undoTitle(), QStringLiteral("Undo"));
        EXPECT_TRUE(menus.canUndo());
        EXPECT_FALSE(menus.canRedo());
        menus.undo();
        EXPECT_EQ(marksUndone, 1);
        EXPECT_EQ(approvals, 0) << "the approval behind the sheet stays";
        // The sheet has nothing left to take back, and the window's approval is not offered in its
        // place, though its stack still holds one.
        EXPECT_FALSE(menus.canUndo());
        EXPECT_TRUE(menus.canRedo());
        menus.redo();
        EXPECT_TRUE(menus.canUndo());
    }
    // The sheet went without saying so: the window's steps come back.
    EXPECT_EQ(menus.sheetUndo(), nullptr);
    EXPECT_EQ(menus.undoTitle(), QStringLiteral("Undo Approval of 2026-10-009"));

    QSignalSpy changes(&menus, &MenuActions::undoChanged);
    // This sheet has no undo stack of its own, so there is nothing to pass the command to and Undo
    // goes off until the sheet closes.
    model.reviewing().setBulkApproving(true);
    EXPECT_GE(changes.count(), 1);
    EXPECT_FALSE(menus.canUndo());
    menus.undo();
    EXPECT_EQ(approvals, 0) << "nothing is taken back out of sight";
    model.reviewing().setBulkApproving(false);
    EXPECT_TRUE(menus.canUndo());
    menus.undo();
    EXPECT_EQ(approvals, 1);
}

// The window's stack outlives a change of language: a step made in English
// is named in the language the menu shows it in, beside its "Undo".
TEST(MenuActions, AStepMadeBeforeTheLanguageChangesIsNamedInTheNewOne) {
    sample_model::SampleModel sample;
    // Installed before shared() is read and before the sample approves anything, so that the
    // menu's words and the step names follow the same store.
    LanguageStore::installShared(std::make_unique<LanguageStore>(
        std::make_shared<MemoryPreferences>(), PlatformLanguages{{"en_GB"}, "GB"}));
    LanguageStore::install();
    LanguageStore& language = LanguageStore::shared();
    MenuActions menus(sample.model, language);
    menus.setUndoStack(&sample.undo);

    // Both ids are read before the first approval, so a change in the queue cannot shift which
    // document is second.
    const std::string approved = sample.queueIDs().at(0);
    const std::string rejected = sample.queueIDs().at(1);
    sample.model.reviewing().approve(QString::fromStdString(approved));
    // Read after the approval, as value() needs a ledger number to be there.
    const QString number = QString::fromStdString(sample.document(approved).ledgerNo.value());
    EXPECT_EQ(menus.undoTitle(), QStringLiteral("Undo Approval of ") + number);

    QSignalSpy changes(&menus, &MenuActions::undoChanged);
    language.choose(UILanguage::fr);
    EXPECT_GE(changes.count(), 1) << "the menu reads its titles again";
    EXPECT_EQ(menus.undoTitle(), QStringLiteral("Annuler\u00A0: Approbation de ") + number);

    // Renamed as it is undone: the new name follows the language too.
    menus.undo();
    EXPECT_EQ(menus.redoTitle(), QStringLiteral("Rétablir\u00A0: Approbation"));
    language.choose(UILanguage::ar);
    EXPECT_EQ(menus.redoTitle(), QStringLiteral("إعادة الاعتماد"));
    menus.redo();
    // The ledger number keeps its order inside the Arabic title.
    QString marked = number;
    // Puts a left-to-right mark on both sides of each hyphen: 2026-10-042 becomes 2026, mark,
    // hyphen, mark, 10 and so on. Without them the groups could swap places in right-to-left text.
    marked.replace(QLatin1Char('-'), QStringLiteral("\u200E-\u200E"));
    // The step name sits in a first-strong isolate (U+2068) and the number inside it in a
    // left-to-right one (U+2066). The two U+2069 at the end close them, inner first.
    EXPECT_EQ(menus.undoTitle(), QStringLiteral("تراجع عن \u2068اعتماد \u2066") + marked +
                                     QStringLiteral("\u2069\u2069"));

    sample.model.reviewing().reject(QString::fromStdString(rejected), false,
                                    QStringLiteral("Personal"));
    // This step's name carries no number, and the title has no isolates around it.
    EXPECT_EQ(menus.undoTitle(), QStringLiteral("تراجع عن رفض"));
    language.choose(UILanguage::en);
    EXPECT_EQ(menus.undoTitle(), QStringLiteral("Undo Reject"));
}

} // namespace menu_actions_test
} // namespace rz
