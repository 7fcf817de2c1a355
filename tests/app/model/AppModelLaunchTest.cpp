/*
 * Drives an AppModel over store folders made in a fixture's home folder, and checks what it ends
 * up showing, whose lock lies on the folder, and which jobs it starts in which order. A typical
 * test prepares a folder, builds the model from the fixture's services, then opens, attaches or
 * launches, and reads the result back from the model, the lock, the preferences and the fixture's
 * list of recorded calls. launchOver runs one prepared folder in place, on the worker pool, or
 * ahead of the launch step, and reduces each run to a LaunchOutcome that can be compared field by
 * field. Background runs need the event loop turned and the global pool drained before their end
 * state is judged.
 */
#include "Business/BusinessFacet.h"
#include "Setup/SetupFacet.h"
#include "app/model/AppModelFixture.h"
#include "bundle/BundleCopy.h"
#include "store/BundleCopy.h"
#include "store/ChildProcess.h"
#include "store/StoreManifest.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QThreadPool>
#include <fstream>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace rz {
namespace app_model_launch_test {

using namespace app_testing;
namespace fs = std::filesystem;

// A missing value and one that is no string both come back as an empty string, so tests can
// compare the result with a path directly.
std::string lastStore(Preferences& preferences) {
    const auto value = preferences.value("Rizozazez.lastStoreFolder");
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

// Compares the process id in the folder's lock with our own. A lock held by a lockHolder child
// therefore gives false, just as a folder without a lock does; where a test must show that nobody
// holds it, it asks StoreLock::read itself.
bool holdsLock(const fs::path& folder) {
    const auto holder = StoreLock::read(folder);
    return holder && holder->pid == StoreLock::Identity::current().pid;
}

// A second process that holds the folder's store lock until it ends.
std::unique_ptr<testing::ChildProcess> lockHolder(const fs::path& folder) {
    auto child = std::make_unique<testing::ChildProcess>([folder](testing::ChildProcess& self) {
        StoreLock::acquire(folder, fixedNow(), false);
        // Told only after the lock is taken: once awaitChild returns in the parent, a test can
        // open the folder and be sure to meet the lock.
        self.tellParent();
        // Keeps the child running, so the lock names a live process until the parent calls
        // tellChild.
        self.awaitParent();
        return 0;
    });
    // EXPECT and not ASSERT, because a fatal assertion returns nothing and this function has to
    // return the child.
    EXPECT_TRUE(child->awaitChild());
    return child;
}

// The folder must hold a manifest with an encryption part, which is dereferenced here without a
// test. The id is what the tests use to remove or look up the store's key in the keyring, so it
// has to be read while the folder still exists.
std::string storeIDOf(const fs::path& folder) {
    return StoreManifest::read(folder / "manifest.json").encryption->storeID;
}

// Each row gets its own fixture, so no preference, lock or recorded call carries over from the row
// before. The folder "gone" is simply never made, which to the launch step looks the same as one
// deleted since.
TEST(AppModelLaunch, ChoosesWhatTheWindowShowsFromTheLastStoreFolder) {
    struct Case {
        const char* name;
        // The preference's value relative to the home folder; empty: none.
        std::string lastFolder;
        // Writes the path to a second set of preferences and leaves the fixture's own without one,
        // so the row passes only if the launch step looks in both places.
        bool inSuite;
        Launch::Kind launch;
        // Not implied by the launch kind: the received bundle ends ready with no store attached,
        // while the unfinished setup ends in setup with its store attached.
        bool attached;
        bool offersBundle;
    };
    const std::vector<Case> cases{
        {"never opened", "", false, Launch::Kind::setup, false, false},
        {"deleted since", "gone", false, Launch::Kind::setup, false, false},
        {"a received bundle", "received.zip", false, Launch::Kind::ready, false, true},
        {"an ordinary store", "Books", false, Launch::Kind::ready, true, false},
        {"an ordinary store in the older suite", "Books", true, Launch::Kind::ready, true, false},
        {"a setup cut short", "Unfinished", false, Launch::Kind::setup, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModelFixture fixture;
        fixture.calls->lockFolder = fixture.makeStore("Books");
        // Two bytes are enough here, since the row expects the file to be offered as a bundle and
        // no store to be attached from it.
        std::ofstream(fixture.home.path() / "received.zip") << "PK";
        // Made, but without a business or the assistant's mark.
        Store::open(fixture.home.path() / "Unfinished", fixture.keyring, store_test::computer(),
                    fixedNow());
        auto services = fixture.services();
        if (!c.lastFolder.empty()) {
            const auto path = (fixture.home.path() / c.lastFolder).string();
            if (c.inSuite) {
                services.suitePreferences = std::make_shared<MemoryPreferences>();
                services.suitePreferences->setValue("Rizozazez.lastStoreFolder", path);
            } else {
                fixture.preferences->setValue("Rizozazez.lastStoreFolder", path);
            }
        }
        AppModel model(services);
        model.openOnLaunch();
        EXPECT_EQ(model.launch().kind, c.launch);
        EXPECT_EQ(model.store() != nullptr, c.attached);
        EXPECT_EQ(!model.business().openingBundle().isEmpty(), c.offersBundle);
        if (c.attached) {
            // The lock folder is Books in every row, but the last row attaches Unfinished, so the
            // recorded name may come with or without the lock suffix and both are accepted.
            EXPECT_TRUE(fixture.calls->contains("startWatching+lock") ||
                        fixture.calls->contains("startWatching"));
        }
    }
}

TEST(AppModelLaunch, AStoreWhoseKeyThisComputerLacksShowsTheUnlockViewAndStartsNothing) {
    ModelFixture fixture;
    const auto folder = fixture.makeStore("Books");
    // Only the keyring entry goes; the folder stays as it was made. That is what separates this
    // case from a damaged store, which ends in an error message.
    fixture.keyring.kek->remove(storeIDOf(folder));
    AppModel model(fixture.services());
    model.open(folder);
    // Compares the whole launch value, so the folder that the unlock view is to open must be right
    // as well as the kind.
    EXPECT_EQ(model.launch(), Launch::locked(QString::fromStdString(folder.string())));
    EXPECT_EQ(model.store(), nullptr);
    EXPECT_TRUE(fixture.calls->names.empty());
}

// A good store is opened first so that the failing one has something to spoil: the second open
// must neither detach the first store nor release its lock.
TEST(AppModelLaunch, AFolderThatDoesNotOpenSaysWhyAndLeavesNoLockBehind) {
    ModelFixture fixture;
    const auto open = fixture.makeStore("Books");
    const auto broken = fixture.home.path() / "Broken";
    fs::create_directories(broken);
    std::ofstream(broken / "manifest.json") << "{ not a manifest";
    AppModel model(fixture.services());
    model.open(open);
    model.open(broken);
    EXPECT_FALSE(model.errorMessage().isEmpty());
    // Asks for any holder at all, which is stricter than holdsLock: a lock left under another
    // process id would fail here too.
    EXPECT_FALSE(StoreLock::read(broken).has_value());
    // The store that was open stays open, and locked.
    EXPECT_EQ(model.storeFolder().toStdString(), open.string());
    EXPECT_TRUE(holdsLock(open));
}

TEST(AppModelLaunch, AnOrdinaryStoreIsLockedBeforeAnythingRunsOnIt) {
    ModelFixture fixture;
    // The callback fills the store before any model sees it. The numbers 1, 2, 3 and 10 come back
    // through newID, which is how the selections are checked below.
    const auto folder = fixture.makeStore("Books", [](Store& store, const EntityRecord& entity) {
        addPeriod(store, entity, 1, "2026-08-01", "2026-08-31", PeriodRecord::Status::open);
        addPeriod(store, entity, 2, "2026-09-01", "2026-09-30", PeriodRecord::Status::open);
        addPeriod(store, entity, 3, "2026-10-01", "2026-10-31", PeriodRecord::Status::closed);
        addDocument(store, entity, 10, DocumentRecord::Kind::receipt,
                    DocumentRecord::OriginKind::manual);
    });
    // Set before the open, so that each recorded name carries "+lock" when this folder was locked
    // at the moment of the call.
    fixture.calls->lockFolder = folder;
    AppModel model(fixture.services());
    model.open(folder);

    ASSERT_NE(model.store(), nullptr);
    EXPECT_TRUE(holdsLock(folder));
    // The whole list is compared, so a job started early, twice or in addition fails as well as
    // one left out. The order matters to read too: key rotation is resumed first, and mail is
    // stopped before it is started.
    const std::vector<std::string> expected{
        "resumeKeyRotation+lock", "refreshIncome+lock",  "applyExportDefaults+lock",
        "updateMenuBar+lock",     "startWatching+lock",  "startLockHeartbeat+lock",
        "scheduleBackups+lock",   "scheduleRates+lock",  "stopMail+lock",
        "startMail+lock",         "notifyPeriods+lock",  "notifyOverdue+lock",
        "notifyStaleBackup+lock", "checkStoreDisk+lock",
    };
    EXPECT_EQ(fixture.calls->names, expected);
    EXPECT_EQ(lastStore(*fixture.preferences), folder.string());
    EXPECT_EQ(model.entity()->name, "Atelier Nord");
    // The newest period is closed: the newest open one is chosen.
    EXPECT_EQ(model.selectedPeriodID().toStdString(), newID(2));
    EXPECT_EQ(model.selectedReviewID().toStdString(), newID(10));
    EXPECT_EQ(model.launch(), Launch::ready());
}

// Crosses two ways in with two answers. A store handed over already open must meet the same lock
// check as one opened by its folder, or the ways through setup, unlock and restore would get round
// it.
TEST(AppModelLaunch, AStoreOpenInAnotherProcessWaitsForTheUsersAnswer) {
    struct Case {
        const char* name;
        // Attached by folder, or handed over already open (setup, unlock, restore).
        bool byFolder;
        const char* action;
    };
    for (const Case& c : {Case{"opened, tried again", true, "tryAgain"},
                          Case{"opened, opened anyway", true, "openAnyway"},
                          Case{"handed over, tried again", false, "tryAgain"},
                          Case{"handed over, opened anyway", false, "openAnyway"}}) {
        SCOPED_TRACE(c.name);
        ModelFixture fixture;
        const auto folder = fixture.makeStore("Books");
        auto other = lockHolder(folder);
        AppModel model(fixture.services());
        QSignalSpy blockedSpy(&model, &AppModel::blockedChanged);
        if (c.byFolder) {
            model.open(folder);
        } else {
            // The store is open before the model hears of it, so here the lock can only stop the
            // model from attaching it, not the database from being opened.
            model.attach(Store::open(folder, fixture.keyring, store_test::computer(), fixedNow()),
                         folder);
        }
        // Fatal, because the lines after it dereference the value.
        ASSERT_TRUE(model.blocked().has_value());
        // The holder is another program of this computer, and is called so.
        EXPECT_NE(model.blocked()->message.indexOf(
                      QStringLiteral("open in another program on this computer")),
                  -1);
        EXPECT_EQ(model.blocked()->actionTitles(),
                  (QStringList{QStringLiteral("Try again"),
                               QStringLiteral("Open it anyway (it isn't open there)")}));
        EXPECT_EQ(model.store(), nullptr);
        EXPECT_TRUE(fixture.calls->names.empty());

        // Works on a copy of the action list: running an action can clear or replace what
        // blocked() holds, which would pull the list away from under the loop. An id that isn't in
        // the list runs nothing, and the checks after the call then fail.
        const auto pick = [&](const char* id) {
            const auto actions = model.blocked()->actions;
            for (const auto& action : actions) {
                if (action.id == QLatin1String(id))
                    action.run();
            }
        };
        // The first try has to fail while the child still holds the lock. tellChild then lets the
        // child's body return, and wait makes sure that it has ended; without it the second try
        // could still meet the old lock.
        if (std::string(c.action) == "tryAgain") {
            pick("tryAgain"); // the other process still has it
            ASSERT_TRUE(model.blocked().has_value());
            EXPECT_EQ(model.store(), nullptr);
            other->tellChild();
            other->wait();
            pick("tryAgain");
        } else {
            // The child is still alive here. The later holdsLock check thus shows that the lock
            // was taken over and now names this process.
            pick("openAnyway");
        }
        EXPECT_FALSE(model.blocked().has_value());
        ASSERT_NE(model.store(), nullptr);
        EXPECT_TRUE(holdsLock(folder));
        EXPECT_TRUE(fixture.calls->contains("startWatching"));
    }
}

// The counterpart of the ordinary store: no lock, no entry as the last store, and mail, watching
// and timers stopped where the other list starts them.
TEST(AppModelLaunch, AReceivedBundleCopyIsAttachedReadOnlyWithNothingRunningOnIt) {
    ModelFixture fixture;
    const auto folder = fixture.makeStore("Copy", [](Store& store, const EntityRecord& entity) {
        addPeriod(store, entity, 1, "2026-09-01", "2026-09-30", PeriodRecord::Status::open);
        addPeriod(store, entity, 2, "2026-10-01", "2026-10-31", PeriodRecord::Status::closed);
        markAsBundleCopy(store, {"bundle.zip", "ab", fixedNow(), "Atelier Nord", "2026-10"},
                         "Ines Accountant");
    });
    // An unrelated path is stored first, so that the check below can tell a preference left alone
    // from one that was never set.
    fixture.preferences->setValue("Rizozazez.lastStoreFolder", "/somewhere/else");
    AppModel model(fixture.services());
    model.attach(Store::open(folder, fixture.keyring, store_test::computer(), fixedNow()), folder);

    ASSERT_NE(model.store(), nullptr);
    EXPECT_TRUE(model.bundleCopy().has_value());
    EXPECT_FALSE(StoreLock::read(folder).has_value());
    EXPECT_EQ(lastStore(*fixture.preferences), "/somewhere/else");
    const std::vector<std::string> expected{"applyExportDefaults", "stopMail", "stopWatching",
                                            "stopTimers", "updateMenuBar"};
    EXPECT_EQ(fixture.calls->names, expected);
    EXPECT_EQ(model.section(), Section::ledger);
    // The newest period, open or not.
    EXPECT_EQ(model.selectedPeriodID().toStdString(), newID(2));
    EXPECT_FALSE(model.writable());
}

TEST(AppModelLaunch, ReplacingTheStoreReleasesOnlyTheOldFoldersLock) {
    ModelFixture fixture;
    const auto first = fixture.makeStore("First");
    const auto second = fixture.makeStore("Second");
    AppModel model(fixture.services());
    model.open(first);
    // Here the folder being left is also the folder being opened. Releasing the old lock after
    // taking the new one would leave the store open without a lock, which the next check would
    // catch.
    model.open(first);
    EXPECT_TRUE(holdsLock(first));
    model.open(second);
    EXPECT_FALSE(StoreLock::read(first).has_value());
    EXPECT_TRUE(holdsLock(second));
    EXPECT_EQ(model.storeFolder().toStdString(), second.string());
}

TEST(AppModelLaunch, TheSampleBusinessOpensLikeAnyStoreAndAResetSeedsItAfresh) {
    ModelFixture fixture;
    // Must be the folder that openSample itself uses, since the lock, the preference and the store
    // id are all looked up through this path.
    const auto folder = fixture.home.path() / "Sample store";
    AppModel model(fixture.services());
    model.openSample(false);
    ASSERT_NE(model.store(), nullptr) << model.errorMessage().toStdString();
    EXPECT_TRUE(holdsLock(folder));
    EXPECT_EQ(lastStore(*fixture.preferences), folder.string());
    EXPECT_FALSE(model.review().empty());
    // The store id serves as the mark of identity: it stays the same when the sample is merely
    // opened again, and changes when a reset makes a new store in the same folder.
    const auto firstID = storeIDOf(folder);

    model.openSample(false);
    EXPECT_EQ(storeIDOf(folder), firstID);

    model.openSample(true);
    ASSERT_NE(model.store(), nullptr)
        << model.errorMessage().toStdString()
        << (model.blocked() ? model.blocked()->message.toStdString() : std::string());
    EXPECT_NE(storeIDOf(folder), firstID);
    // The key of the replaced store has to go with it, or each reset would leave one more key in
    // the keyring that opens nothing.
    EXPECT_FALSE(fixture.keyring.kek->load(firstID).has_value());
    EXPECT_TRUE(holdsLock(folder));
}

TEST(AppModelLaunch, RemovingAStoreForgetsItsKeyOnceTheFolderIsGone) {
    ModelFixture fixture;
    // A folder that isn't there has to be accepted quietly; an exception thrown from this call
    // would fail the test.
    AppModel::removeStore(fixture.home.path() / "nothing here", fixture.keyring);

    const auto folder = fixture.makeStore("Old");
    // Read before the removal, because the manifest it comes from goes with the folder.
    const auto id = storeIDOf(folder);
    fs::create_directories(folder / "originals" / "2026");
    std::ofstream(folder / "originals" / "2026" / "kept.bin") << "x";
    // Deleting an entry needs write permission on the folder that holds it, so for an ordinary
    // user it is the read-only 2026 folder, more than the read-only file, that would stop a plain
    // recursive delete.
    fs::permissions(folder / "originals" / "2026" / "kept.bin", fs::perms::owner_read);
    fs::permissions(folder / "originals" / "2026", fs::perms::owner_read | fs::perms::owner_exec);
    AppModel::removeStore(folder, fixture.keyring);
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(fixture.keyring.kek->load(id).has_value());
}

TEST(AppModelLaunch, ForgettingTheStoreClearsTheBusinessAndRaisesTheRevision) {
    ModelFixture fixture;
    const auto folder = fixture.makeStore("Books", [](Store& store, const EntityRecord& entity) {
        addDocument(store, entity, 10, DocumentRecord::Kind::receipt,
                    DocumentRecord::OriginKind::manual);
    });
    AppModel model(fixture.services());
    model.open(folder);
    // Taken after the open, so that the rise of exactly one further down is owed to forgetStore
    // alone.
    const auto revision = model.revision();
    model.forgetStore();
    EXPECT_EQ(model.store(), nullptr);
    EXPECT_FALSE(model.entity().has_value());
    EXPECT_TRUE(model.review().empty());
    EXPECT_TRUE(model.storeFolder().isEmpty());
    EXPECT_EQ(model.revision(), revision + 1);
    EXPECT_EQ(model.launch(), Launch::ready());
    // Forgetting clears the model and not the preference, so the next launch still finds this
    // folder as the last store.
    EXPECT_EQ(lastStore(*fixture.preferences), folder.string());
}

} // namespace app_model_launch_test
} // namespace rz

namespace rz {
namespace app_model_launch_test {

TEST(AppModelLaunch, ALockedStoreLeftForANewBusinessIsNoLongerMarkedOpenHere) {
    ModelFixture fixture;
    const auto locked = fixture.makeStore("Books");
    fixture.keyring.kek->remove(storeIDOf(locked));
    AppModel model(fixture.services());
    model.open(locked);
    ASSERT_EQ(model.launch().kind, Launch::Kind::locked);
    // The unlock view keeps the lock although no store is attached. This is the lock that leaving
    // for a new business has to give up.
    EXPECT_TRUE(holdsLock(locked));

    // "Set up a new business instead", then the business step.
    model.setLaunch(Launch::setup());
    SetupFacet::SetupBusiness business;
    business.name = "Atelier Sud";
    business.country = "FR";
    business.currency = "EUR";
    business.parent = fixture.home.path() / "Stores";
    const auto made = model.setup().createBusinessStore(business);
    // Success is told by which alternative the variant holds; the optional recovery key inside it
    // may be empty and isn't looked at.
    ASSERT_TRUE(std::holds_alternative<std::optional<RecoveryKey>>(made));
    EXPECT_FALSE(holdsLock(locked));
    // The new store lies in a folder named after the business, under the chosen parent, which the
    // test doesn't make beforehand.
    EXPECT_TRUE(holdsLock(fixture.home.path() / "Stores" / "Atelier Sud"));
}

// What the launch step ends in, as the window and its sheets see it.
// Paths are told from the home folder, which differs from run to run.
struct LaunchOutcome {
    // launchOver fills these fields by position, so one added or moved here must be added or moved
    // in its return list too. Neighbours of one type, such as attached and locked, would otherwise
    // swap without a compile error.
    Launch::Kind launch = Launch::Kind::ready;
    QString lockedFolder;
    bool attached = false;
    // Whether this process holds the prepared folder's lock, not whether the unlock view is shown;
    // that is told by launch.
    bool locked = false;
    QString error;
    QStringList blockedActions;
    std::vector<std::string> calls;
    QString period;
    QString review;
    // What the first reload showed.
    std::int64_t documents = 0;
    std::size_t categories = 0;
};

enum class Opening {
    // The yardstick: the other two openings are compared with the outcome of this one.
    inPlace,
    // On the worker pool, as the program opens it.
    inBackground,
    // On the worker pool from before the launch step, as the program opens
    // it while its window is made.
    beforeLaunch,
};

// What attaching a store adds the first time, added beforehand: attaching
// it again writes nothing of its own.
void addedOnAttaching(Store& store) {
    // Has to arrive at the same language as the model does, or attaching would find its own
    // entries missing and write after all.
    const auto language = Business::setupLanguage(Interface::locale());
    store.writer().write([&](Connection& db) {
        for (const auto& row : db.fetchAll("SELECT id FROM entity")) {
            Business::seedCategories(row.get<std::string>("id"), language, fixedNow(), db);
        }
        // Saved searches are seeded once for the store, categories once for each business, hence
        // only the latter sit in the loop.
        Business::seedSavedSearches(language, fixedNow(), db);
    });
}

// The launch step over the last store `prepare` leaves in the home folder.
LaunchOutcome launchOver(const std::function<fs::path(ModelFixture&)>& prepare, Opening opening) {
    // A fresh fixture for each run, so the openings of one case share no folder, keyring or
    // preferences.
    ModelFixture fixture;
    const fs::path folder = prepare(fixture);
    fixture.calls->lockFolder = folder;
    fixture.preferences->setValue("Rizozazez.lastStoreFolder", folder.string());
    AppServices services = fixture.services();
    // On for all three openings, so that they differ only in where and when the store itself is
    // opened.
    services.libraryInBackground = true;
    const bool inBackground = opening != Opening::inPlace;
    services.storeInBackground = inBackground;
    AppModel model(services);
    if (opening == Opening::beforeLaunch) {
        const Launch::Kind before = model.launch().kind;
        model.openBeforeLaunch();
        // Whatever the opening gave waits for the launch step: nothing of
        // it shows before.
        QThreadPool::globalInstance()->waitForDone();
        // The pool is drained first and the events are delivered second: a result that the worker
        // posts to this thread would otherwise still be queued, and the checks below would prove
        // nothing.
        QCoreApplication::processEvents();
        EXPECT_EQ(model.store(), nullptr);
        EXPECT_EQ(model.launch().kind, before);
        EXPECT_TRUE(model.errorMessage().isEmpty());
        EXPECT_FALSE(model.blocked().has_value());
        EXPECT_TRUE(fixture.calls->names.empty());
    }
    // Counted and not just flagged, so that a callback run twice shows up as 2 in the check after
    // the loop.
    int launched = 0;
    model.openOnLaunch([&launched] { ++launched; });
    if (inBackground && holdsLock(folder)) {
        // Nothing of the store is shown before its opening is handed back
        // (a lock held elsewhere is reported at once).
        EXPECT_EQ(launched, 0);
        EXPECT_EQ(model.store(), nullptr);
        EXPECT_TRUE(fixture.calls->names.empty());
    }
    // One timer bounds both loops below, 60 seconds together. If the callback never comes, the run
    // ends with a failed count and doesn't hang.
    QElapsedTimer waited;
    waited.start();
    while (launched == 0 && waited.elapsed() < 60'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    EXPECT_EQ(launched, 1);
    // The library's read that attaching starts ends before the folder goes.
    while (model.documents().libraryReading() && waited.elapsed() < 60'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    QThreadPool::globalInstance()->waitForDone();
    const QString home = QString::fromStdString(fixture.home.path().string());
    // QString::replace changes the string in place, hence the parameter by value. With a home of
    // /tmp/a, the text "/tmp/a/Books" becomes "~/Books"; without this no two runs could give equal
    // folders or messages.
    const auto fromHome = [&home](QString text) { return text.replace(home, QStringLiteral("~")); };
    return {model.launch().kind,
            fromHome(model.launch().folder),
            model.store() != nullptr,
            holdsLock(folder),
            fromHome(model.errorMessage()),
            model.blocked() ? model.blocked()->actionTitles() : QStringList(),
            fixture.calls->names,
            model.selectedPeriodID(),
            model.selectedReviewID(),
            model.documentCount(),
            model.categories().size()};
}

TEST(AppModelLaunch, TheProgramsLaunchOpensTheStoreOnTheWorkerPoolAndEndsAsInPlace) {
    struct Case {
        const char* name;
        std::function<fs::path(ModelFixture&)> prepare;
        bool attached;
    };
    // The other program of the last case, holding the lock of the store
    // prepared last.
    auto holder = std::make_shared<std::unique_ptr<testing::ChildProcess>>();
    const std::vector<Case> cases{
        {"an ordinary store",
         [](ModelFixture& fixture) {
             return fixture.makeStore("Books", [](Store& store, const EntityRecord& entity) {
                 // Seeded beforehand, so attaching has nothing to add and what was read while the
                 // store opened can still be shown as it is.
                 addedOnAttaching(store);
                 addPeriod(store, entity, 1, "2026-09-01", "2026-09-30",
                           PeriodRecord::Status::open);
                 addDocument(store, entity, 10, DocumentRecord::Kind::receipt,
                             DocumentRecord::OriginKind::manual);
             });
         },
         true},
        // Attaching writes into it: what was read as it opened is read again.
        {"a store whose business lost its categories, which attaching adds again",
         [](ModelFixture& fixture) {
             return fixture.makeStore("Books", [](Store& store, const EntityRecord& entity) {
                 addedOnAttaching(store);
                 addDocument(store, entity, 10, DocumentRecord::Kind::receipt,
                             DocumentRecord::OriginKind::manual);
                 // Deletes the categories only after they were seeded, which leaves the saved
                 // searches in place. A count read before attaching puts them back would differ
                 // from the in-place run.
                 store.writer().write([&](Connection& db) {
                     db.execute("DELETE FROM category WHERE entity_id = ?", {entity.id});
                 });
             });
         },
         true},
        {"a store whose key this computer lacks",
         [](ModelFixture& fixture) {
             const auto folder = fixture.makeStore("Books");
             fixture.keyring.kek->remove(storeIDOf(folder));
             return folder;
         },
         false},
        {"a damaged database",
         [](ModelFixture& fixture) {
             const auto folder = fixture.makeStore("Books");
             std::fstream file(folder / "vault.sqlite",
                               std::ios::in | std::ios::out | std::ios::binary);
             file.seekg(5);
             const char byte = static_cast<char>(file.get());
             // Reading the byte moved the position on by one, so it is set back to overwrite that
             // same byte. XOR with a value other than zero changes any byte: 0x00 would become
             // 0x5a. The stream closes, and so writes, when the lambda returns.
             file.seekp(5);
             file.put(static_cast<char>(byte ^ 0x5a));
             return folder;
         },
         false},
        {"a manifest that does not read",
         [](ModelFixture& fixture) {
             const auto folder = fixture.home.path() / "Broken";
             fs::create_directories(folder);
             std::ofstream(folder / "manifest.json") << "{ not a manifest";
             return folder;
         },
         false},
        {"a setup cut short",
         [](ModelFixture& fixture) {
             const auto folder = fixture.home.path() / "Unfinished";
             Store::open(folder, fixture.keyring, store_test::computer(), fixedNow());
             return folder;
         },
         true},
        {"a store open in another program",
         [holder](ModelFixture& fixture) {
             // std::function needs a lambda that can be copied, which a captured unique_ptr would
             // prevent, so the child sits behind a shared_ptr. Each run puts a new child there and
             // drops the one of the run before.
             const auto folder = fixture.makeStore("Books");
             *holder = lockHolder(folder);
             return folder;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LaunchOutcome inPlace = launchOver(c.prepare, Opening::inPlace);
        for (const Opening opening : {Opening::inBackground, Opening::beforeLaunch}) {
            SCOPED_TRACE(opening == Opening::inBackground ? "in the background"
                                                          : "before the launch step");
            const LaunchOutcome inBackground = launchOver(c.prepare, opening);
            // Checked against the table as well as the in-place run, since two runs that go wrong
            // alike would still agree with each other.
            EXPECT_EQ(inBackground.attached, c.attached);
            EXPECT_EQ(inBackground.launch, inPlace.launch);
            EXPECT_EQ(inBackground.lockedFolder, inPlace.lockedFolder);
            EXPECT_EQ(inBackground.attached, inPlace.attached);
            EXPECT_EQ(inBackground.locked, inPlace.locked);
            EXPECT_EQ(inBackground.error, inPlace.error);
            EXPECT_EQ(inBackground.blockedActions, inPlace.blockedActions);
            EXPECT_EQ(inBackground.calls, inPlace.calls);
            EXPECT_EQ(inBackground.period, inPlace.period);
            EXPECT_EQ(inBackground.review, inPlace.review);
            EXPECT_EQ(inBackground.documents, inPlace.documents);
            EXPECT_EQ(inBackground.categories, inPlace.categories);
        }
    }
    holder->reset();
}

TEST(AppModelLaunch, AStoreOpenedWhileTheLaunchStepOpensInTheBackgroundStays) {
    for (const bool beforeLaunch : {false, true}) {
        SCOPED_TRACE(beforeLaunch ? "opening before the launch step"
                                  : "opening in the launch step");
        ModelFixture fixture;
        const auto books = fixture.makeStore("Books");
        fixture.preferences->setValue("Rizozazez.lastStoreFolder", books.string());
        AppServices services = fixture.services();
        services.storeInBackground = true;
        AppModel model(services);
        if (beforeLaunch) {
            model.openBeforeLaunch();
        }
        bool launched = false;
        // The person opens the sample from the menu before the store is
        // back: before the launch step, or while it waits for the store.
        if (beforeLaunch) {
            model.openSample(false);
            model.openOnLaunch([&launched] { launched = true; });
        } else {
            model.openOnLaunch([&launched] { launched = true; });
            model.openSample(false);
        }
        // No events are turned before this check: the sample is attached by the time openSample
        // returns, even though the launch store opens in the background.
        ASSERT_NE(model.store(), nullptr);
        const QString sample = model.storeFolder();
        QElapsedTimer waited;
        waited.start();
        while (!launched && waited.elapsed() < 60'000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            50);
        }
        // The callback must still come although its store was overtaken, since whoever called
        // openOnLaunch is waiting for it.
        EXPECT_TRUE(launched);
        // Gives an opening that ends late every chance to be handed back, so that the folder check
        // below would notice it pushing the sample aside.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        EXPECT_EQ(model.storeFolder(), sample);
        // The overtaken opening may have locked its folder on the way; that lock must not outlive
        // it.
        EXPECT_FALSE(holdsLock(books));
    }
}

TEST(AppModelLaunch, TheWritingAnOpenedStoreStartsEndsBeforeQuittingLetsGoOfTheLock) {
    ModelFixture fixture;
    const auto books = fixture.makeStore("Books");
    // A day of the outbox older than it keeps: attaching removes it.
    const auto oldDay = books / "exports" / "outbox" / "2020-01-01";
    fs::create_directories(oldDay);
    fixture.calls->lockFolder = books;
    fixture.preferences->setValue("Rizozazez.lastStoreFolder", books.string());
    // The one worker waits, so the work attaching starts is still to come
    // when the store is closed.
    QThreadPool& pool = *QThreadPool::globalInstance();
    // Work left by earlier tests must be done before the pool is cut to one thread, or it would
    // mix with the work watched here.
    pool.waitForDone();
    const int threads = pool.maxThreadCount();
    pool.setMaxThreadCount(1);
    // Restores the thread count on every way out, including the early return of a failed ASSERT,
    // because the pool is shared by the whole test program.
    const auto restore = qScopeGuard([&pool, threads] { pool.setMaxThreadCount(threads); });
    std::promise<void> go;
    // Occupies the only worker until go is set, so whatever attaching starts queues behind it. The
    // future is shared because a plain one can't be copied along with the lambda.
    pool.start([started = go.get_future().share()] { started.wait(); });
    {
        AppModel model(fixture.services());
        model.openOnLaunch();
        ASSERT_NE(model.store(), nullptr);
        EXPECT_TRUE(model.writingIntoStore());
        // Must come before closeStore: closing waits for the queued writing, which can't begin
        // while the worker is still held, so the two would wait for each other forever.
        go.set_value();
        model.closeStore();
        // The old day being gone shows that closing let the queued work finish and didn't drop it;
        // the lock is given up as well by the time the call returns.
        EXPECT_FALSE(fs::exists(oldDay));
        EXPECT_FALSE(holdsLock(books));
    }
    pool.waitForDone();
}

} // namespace app_model_launch_test
} // namespace rz
