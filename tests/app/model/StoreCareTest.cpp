/*
 * Drives backups, store checks, the lock heartbeat, damage handling and the trash through a real
 * AppModel on temporary stores, with fakes for power and idle time and a clock that tests move by
 * hand. The due rules are also tested alone, as plain functions over a state. Most model tests
 * start from OpenBooks, which puts the fakes into the services, builds the model and opens a
 * store. Copies and checks end later than the call that starts them, so a test starts one, runs
 * the event loop with QTest::qWaitFor until the running flag falls, and then reads the result.
 */
#include "Intake/IntakeFacet.h"
#include "StoreCare/StoreCareFacet.h"
#include "app/model/AppModelFixture.h"
#include "core/EngineLog.h"
#include "model/ErrorText.h"
#include "model/StoreCareRules.h"
#include "records/DocumentIndex.h"
#include "store/BackupCopy.h"
#include "store/ChildProcess.h"

#include <QDBusConnection>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <fstream>

namespace rz {
namespace store_care_test {

using namespace app_testing;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Tests keep a shared pointer to this object, so changing mains after the model is built changes
// what the model sees next.
class FakePower final : public PowerSource {
public:
    bool mains = true;
    bool onMains() const override { return mains; }
};

class FakeIdle final : public IdleTime {
public:
    // Empty means the idle time is unknown, which never counts as idle; a test that wants a quiet
    // check has to set it.
    std::optional<std::chrono::seconds> idle;
    std::optional<std::chrono::seconds> idleFor() const override { return idle; }
};

// Ends the file with a newline, which counts towards its size: nine characters give a file of 10
// bytes.
void writeText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text << "\n";
}

// The id is the same for every event made here, so the tests put no more than one of them into a
// log.
EventRecord synced(Instant at) {
    EventRecord event;
    event.id = newID(900);
    event.at = at;
    event.kind = EventRecord::Kind::sourceSynced;
    event.summary = "Synced";
    return event;
}

// A model with the store "Books" open and its lock held, the care services
// faked.
struct OpenBooks {
    ModelFixture fixture;
    std::shared_ptr<FakePower> power = std::make_shared<FakePower>();
    std::shared_ptr<FakeIdle> idle = std::make_shared<FakeIdle>();
    fs::path folder = fixture.makeStore("Books");
    // Built in the constructor body because the fakes must be in the services first. As the last
    // member it is destroyed first, while the fixture and the fakes still exist.
    std::unique_ptr<AppModel> model;

    OpenBooks() {
        auto services = fixture.services();
        services.power = power;
        services.idle = idle;
        model = std::make_unique<AppModel>(services);
        model->open(folder);
    }
    // With present set to false the folder is named in the settings but not made, which stands for
    // a disk that isn't plugged in.
    void useBackupFolder(const fs::path& backups, const std::string& cadence, bool present = true) {
        if (present)
            fs::create_directories(backups);
        auto settings = model->settings();
        settings.backupFolder = backups.string();
        settings.backupCadence = cadence;
        model->setSettings(settings);
    }
    // Runs the due check and waits for its decision (and a copy it started).
    void backUpIfDue() {
        bool decided = false;
        model->storeCare().backUpIfDue([&] { decided = true; });
        // The decision has to be awaited before the running flag. While it is pending no copy has
        // started, so a wait on backupRunning alone could end at once and the test would read the
        // state too early.
        EXPECT_TRUE(QTest::qWaitFor([&] { return decided; }, 20'000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !model->storeCare().backupRunning(); }, 20000));
        EXPECT_FALSE(StoreCareFacet::backupFailed)
            << model->storeCare().backupMessage().toStdString();
    }
};

TEST(StoreCareRules, ABackupIsDueByCadenceLastCopyAndIntake) {
    const Instant last = fixedNow();
    struct Case {
        const char* name;
        const char* cadence;
        std::optional<Instant> last;
        Instant now;
        std::optional<Instant> intake;
        bool due;
    };
    // The daily limit is strict: 86400 seconds after the last copy isn't due, 86401 is. After a
    // sync the intake time is compared with the last copy, so intake at last + 1s is due and at
    // last - 1s isn't, however much time has passed. Without an earlier copy both cadences are
    // due, but manual stays off even then.
    for (const Case& c : {
             Case{"daily, exactly a day", "daily", last, last + 86400s, std::nullopt, false},
             Case{"daily, a day and a second", "daily", last, last + 86401s, std::nullopt, true},
             Case{"daily, no copy yet", "daily", std::nullopt, last, std::nullopt, true},
             Case{"after sync, nothing came in", "after_sync", last, last + 900000s, std::nullopt,
                  false},
             Case{"after sync, intake since", "after_sync", last, last + 60s, last + 1s, true},
             Case{"after sync, intake before", "after_sync", last, last + 60s, last - 1s, false},
             Case{"after sync, no copy yet", "after_sync", std::nullopt, last, last, true},
             Case{"unknown cadence acts as after sync", "weekly", last, last + 60s, last + 1s,
                  true},
             Case{"manual never", "manual", std::nullopt, last + 900000s, last, false},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StoreCareRules::backupDue(c.cadence, c.last, c.now, c.intake), c.due);
    }
}

TEST(StoreCareRules, TheQuietCheckWaitsForAnIdleOwnerOnMainsPower) {
    const Instant now = fixedNow();
    // A state in which the check is due: no earlier check, 660 seconds idle, and the remaining
    // fields at their defaults. Each case changes one field, so a wrong answer points at one
    // condition.
    const auto due = [&] {
        StoreCareRules::QuietCheckState state;
        state.storeOpen = true;
        state.now = now;
        state.idleFor = 660s;
        return state;
    };
    struct Case {
        const char* name;
        std::function<void(StoreCareRules::QuietCheckState&)> change;
        bool runs;
    };
    // Both limits here include their end: 600 seconds idle is enough, and so are exactly 30 days
    // since the last check. That differs from the daily backup, which isn't due at exactly one
    // day.
    for (const Case& c : {
             Case{"never checked, idle 11 minutes, on mains", [](auto&) {}, true},
             Case{"on battery", [](auto& s) { s.onMains = false; }, false},
             Case{"idle 9 minutes", [](auto& s) { s.idleFor = 540s; }, false},
             Case{"idle exactly 10 minutes", [](auto& s) { s.idleFor = 600s; }, true},
             Case{"idle time unknown", [](auto& s) { s.idleFor.reset(); }, false},
             Case{"checked 29 days ago", [&](auto& s) { s.lastVerified = now - 29 * 86400s; },
                  false},
             Case{"checked 30 days ago", [&](auto& s) { s.lastVerified = now - 30 * 86400s; },
                  true},
             Case{"accountant", [](auto& s) { s.owner = false; }, false},
             Case{"a check runs", [](auto& s) { s.checkRunning = true; }, false},
             Case{"a backup runs", [](auto& s) { s.backupRunning = true; }, false},
             Case{"the store is being moved", [](auto& s) { s.moveRunning = true; }, false},
             Case{"no store", [](auto& s) { s.storeOpen = false; }, false},
         }) {
        SCOPED_TRACE(c.name);
        auto state = due();
        c.change(state);
        EXPECT_EQ(StoreCareRules::quietCheckDue(state), c.runs);
    }
}

TEST(StoreCareRules, AChosenFolderGetsItsBackupSubfolderUnlessNamedSo) {
    // The last folder name is compared whole and with its case, so "rizozazez backup" gets a
    // subfolder although "Rizozazez Backup" is used as it is. The trailing slash has its own case
    // because fs::path gives "/d/Sync/" an empty filename, while the result must equal that for
    // "/d/Sync".
    for (const auto& [chosen, used] : std::vector<std::pair<fs::path, fs::path>>{
             {"/d/Sync", "/d/Sync/Rizozazez Zudur Backup"},
             {"/d/Sync/", "/d/Sync/Rizozazez Zudur Backup"},
             {"/d/Rizozazez Backup", "/d/Rizozazez Backup"},
             {"/d/Rizozazez Zudur Backup", "/d/Rizozazez Zudur Backup"},
             {"/d/rizozazez backup", "/d/rizozazez backup/Rizozazez Zudur Backup"},
         }) {
        EXPECT_EQ(StoreCareRules::backupFolderFor(chosen), used) << chosen;
    }
}

TEST(SystemPowerSource, MainsUnlessABatteryDischargesWithNoSupplyOnline) {
    struct Case {
        const char* name;
        std::vector<std::tuple<const char*, const char*, const char*>>
            supplies; // name, type, state
        bool mains;
    };
    // Battery power needs two things together: a battery that says Discharging and no mains supply
    // that reads 1. A battery that is full or charging isn't enough, and neither is a discharging
    // one beside a mains supply that is online.
    for (const Case& c : {
             Case{"no supplies (a desktop without information)", {}, true},
             Case{"mains online", {{"AC", "Mains", "1"}}, true},
             Case{"battery discharging",
                  {{"AC", "Mains", "0"}, {"BAT0", "Battery", "Discharging"}},
                  false},
             Case{
                 "battery charging", {{"AC", "Mains", "1"}, {"BAT0", "Battery", "Charging"}}, true},
             Case{"battery full, no mains supply listed", {{"BAT0", "Battery", "Full"}}, true},
             Case{"discharging but a mains supply online",
                  {{"ADP1", "Mains", "1"}, {"BAT1", "Battery", "Discharging"}},
                  true},
         }) {
        SCOPED_TRACE(c.name);
        testing::TemporaryFolder root;
        // Lays out the folder as Linux shows power supplies: a directory for each, with its type
        // in one file and its state in "online" for mains or "status" for a battery.
        for (const auto& [name, type, state] : c.supplies) {
            writeText(root.path() / name / "type", type);
            writeText(root.path() / name / (std::string(type) == "Mains" ? "online" : "status"),
                      state);
        }
        EXPECT_EQ(SystemPowerSource(root.path()).onMains(), c.mains);
    }
    // A folder that isn't there gives the same answer as an empty one, so a machine that tells
    // nothing about its power counts as on mains.
    EXPECT_TRUE(SystemPowerSource("/nonexistent/power_supply").onMains());
}

TEST(SessionIdleTime, WithoutADesktopServiceCountsFromTheApplicationsOwnInput) {
    // The count from the application's own input is a fallback. Where a session bus answers, the
    // idle time would come from the desktop and not from the clock moved below.
    if (QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "a session bus answers for the idle time here";
    auto clock = std::make_shared<FixedClock>(fixedNow());
    SessionIdleTime idle(clock);
    clock->advance(700s);
    EXPECT_EQ(idle.idleFor(), 700s);
    // The key goes to an object that has nothing to do with the idle time. Events sent this way
    // pass through the application on their way to the receiver, so input counts wherever it
    // lands.
    QObject target;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &key);
    clock->advance(5s);
    // The key press restarts the count: 700 seconds before it and 5 after give 5, not 705.
    EXPECT_EQ(idle.idleFor(), 5s);
}

TEST(StoreLockHeartbeat, RefreshesOnlyWhileTheLockIsStillOurs) {
    OpenBooks books;
    auto& model = *books.model;
    ASSERT_NE(model.store(), nullptr);
    model.startLockHeartbeat();
    ASSERT_TRUE(model.lockTimer);
    EXPECT_EQ(model.lockTimer->interval(), 30000);
    EXPECT_TRUE(model.lockTimer->isActive());

    // The refresh is called by hand instead of waiting for the 30 second timer. The clock moved 45
    // seconds, so the lock file must now carry fixedNow() + 45s.
    books.fixture.clock->advance(45s);
    model.refreshLock();
    ASSERT_TRUE(StoreLock::read(books.folder));
    EXPECT_EQ(StoreLock::read(books.folder)->at, fixedNow() + 45s);
    EXPECT_NE(model.store(), nullptr);

    // A lock file that vanished with nobody else holding the store is taken
    // again rather than closing the store.
    fs::remove(books.folder / "lock.json");
    model.refreshLock();
    EXPECT_NE(model.store(), nullptr);
    ASSERT_TRUE(StoreLock::read(books.folder));
    EXPECT_EQ(StoreLock::read(books.folder)->pid, StoreLock::Identity::current().pid);
    // A second refresh shows that the lock just written again is recognised as our own and doesn't
    // close the store.
    model.refreshLock();
    EXPECT_NE(model.store(), nullptr);
}

// Takes the lock away in two ways, by a rewritten lock file and by a real second process, and
// expects the same end: the next refresh closes the store, tells who has it, and leaves the new
// lock as it is.
TEST(StoreLockHeartbeat, ATakenOverLockClosesTheStoreWithASentence) {
    struct Case {
        const char* name;
        bool secondProcess;
    };
    for (const Case& c : {Case{"another computer rewrote the lock file", false},
                          Case{"a second process here opened it anyway", true}}) {
        SCOPED_TRACE(c.name);
        OpenBooks books;
        auto& model = *books.model;
        ASSERT_NE(model.store(), nullptr);
        model.startLockHeartbeat();
        std::unique_ptr<testing::ChildProcess> child;
        if (c.secondProcess) {
            // The child takes the lock, reports it, and then waits, so that it stays alive and
            // holds the lock while the parent checks the model. Returning earlier would end the
            // process and leave a lock whose holder is gone.
            child = std::make_unique<testing::ChildProcess>([&](testing::ChildProcess& self) {
                StoreLock::acquire(books.folder, fixedNow() + 10s, true);
                self.tellParent();
                self.awaitParent();
                return 0;
            });
            // Without this wait the lock could be read before the child has taken it, and theirs
            // would be the model's own lock.
            ASSERT_TRUE(child->awaitChild());
        } else {
            // Written from this process but under another identity, so the file looks as if
            // another computer had taken the store.
            StoreLock::acquire(books.folder, fixedNow() + 10s, true,
                               {"other-computer-key", "Studio iMac", 4242});
        }
        // Kept from before the refresh, so the comparison at the end shows whether the model wrote
        // to a lock it no longer owns.
        const auto theirs = StoreLock::read(books.folder);
        ASSERT_TRUE(theirs);

        // Drops the calls recorded while the store opened, so a stopMail found below was made by
        // the refresh.
        books.fixture.calls->names.clear();
        model.refreshLock();
        // Store, folder, held lock and timer have to go together: a timer left running would go on
        // refreshing a lock that belongs to someone else.
        EXPECT_EQ(model.store(), nullptr);
        EXPECT_TRUE(model.storeFolder().isEmpty());
        EXPECT_FALSE(model.heldLock.has_value());
        EXPECT_FALSE(model.lockTimer);
        EXPECT_TRUE(books.fixture.calls->contains("stopMail"));
        ASSERT_TRUE(model.blocked().has_value());
        const auto message = model.blocked()->message;
        EXPECT_NE(message.indexOf(QStringLiteral("closed this store here")), -1)
            << message.toStdString();
        EXPECT_NE(message.indexOf(QString::fromStdString(theirs->host)), -1);
        EXPECT_TRUE(model.blocked()->actions.empty());
        // Their lock stays theirs, and quitting leaves it alone.
        model.closeStore();
        EXPECT_EQ(StoreLock::read(books.folder), theirs);
        // The child is let go after the last look at the lock file, since its exit could change
        // what is there.
        if (child) {
            child->tellChild();
            child->wait();
        }
    }
}

TEST(Backups, AChosenFolderIsSavedAndCopiedAtOnce) {
    OpenBooks books;
    auto& model = *books.model;
    const auto chosen = books.fixture.home.path() / "Sync";
    fs::create_directories(chosen);

    model.storeCare().chooseBackupFolder(std::nullopt); // the panel was cancelled
    EXPECT_FALSE(model.storeCare().backupDestination());
    EXPECT_FALSE(model.storeCare().backupRunning());

    model.storeCare().chooseBackupFolder(chosen);
    const auto used = chosen / "Rizozazez Zudur Backup";
    EXPECT_EQ(model.storeCare().backupDestination(), used);
    // Loads the settings from the store again, which proves that the choice was saved and isn't
    // just held by the model.
    EXPECT_EQ(AppSettings::load(*model.store()).backupFolder, used.string());
    // No event loop has run since the choice, so the copy can't have reported its end and the
    // running state can be tested without a race.
    EXPECT_TRUE(model.storeCare().backupRunning());
    EXPECT_EQ(model.storeCare().backupMessage(), QStringLiteral("Backing up…"));
    model.storeCare().backUpNow(); // one copy at a time: this does nothing
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model.storeCare().backupRunning(); }, 20000));
    EXPECT_FALSE(StoreCareFacet::backupFailed);
    EXPECT_TRUE(
        model.storeCare().backupMessage().startsWith(QStringLiteral("Backed up just now: ")))
        << model.storeCare().backupMessage().toStdString();
    // Asks the backup folder itself, while the next line asks the model; the two must agree on the
    // time of the copy.
    EXPECT_EQ(BackupCopy::status(used, model.store()->storeID())->last, fixedNow());
    EXPECT_EQ(model.storeCare().lastBackupAt(), fixedNow());
    EXPECT_FALSE(model.storeCare().backupHealth().has_value());
    // The status isn't promised at the moment the running flag falls, so it gets a wait of its
    // own.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return model.storeCare().backupStatus().has_value(); }, 20'000));
    EXPECT_EQ(model.storeCare().backupStatus()->last, fixedNow());
}

// Takes one store through the three cadences in turn, moving the clock by hand. The times first,
// second and third mark the copies made so far, and a check that isn't due must leave the newest
// copy at the last of them.
TEST(Backups, TheTimerCopiesDailyAfterASyncOrOnlyByHand) {
    OpenBooks books;
    auto& model = *books.model;
    auto& clock = *books.fixture.clock;
    const auto backups = books.fixture.home.path() / "Rizozazez Backup";

    // The time of the newest copy, or none.
    const auto newest = [&]() -> std::optional<Instant> {
        // Read from the folder and not from the model, so a copy counts when it is really there.
        const auto status = BackupCopy::status(backups, model.store()->storeID());
        return status ? status->last : std::nullopt;
    };

    // Daily: the first check copies at once, then not before a day has passed.
    books.useBackupFolder(backups, "daily");
    books.backUpIfDue();
    const Instant first = clock.now();
    EXPECT_EQ(newest(), first);
    clock.advance(86400s);
    books.backUpIfDue();
    EXPECT_EQ(newest(), first);
    clock.advance(1s);
    books.backUpIfDue();
    const Instant second = clock.now();
    EXPECT_EQ(newest(), second);

    // After a sync: only when something came in since the last copy.
    books.useBackupFolder(backups, "after_sync");
    // 90000 seconds is more than a day, so the daily cadence would copy now. With an empty intake
    // log nothing has come in, and the copy stays at second.
    clock.advance(90000s);
    model.intake().setIntakeLog({});
    books.backUpIfDue();
    EXPECT_EQ(newest(), second);
    // The event lies 90000 seconds after the last copy, so the check a minute later copies. An
    // hour on, the same event is older than that new copy and no longer makes one due.
    model.intake().setIntakeLog({synced(clock.now())});
    clock.advance(60s);
    books.backUpIfDue();
    const Instant third = clock.now();
    EXPECT_EQ(newest(), third);
    clock.advance(3600s);
    books.backUpIfDue(); // nothing new since
    EXPECT_EQ(newest(), third);

    // Manual: the timer never copies; the button does.
    books.useBackupFolder(backups, "manual");
    // Ten days and a fresh intake event would satisfy either of the other cadences, so it is the
    // manual setting alone that holds the timer back.
    clock.advance(10 * 86400s);
    model.intake().setIntakeLog({synced(clock.now())});
    books.backUpIfDue();
    EXPECT_EQ(newest(), third);
    model.storeCare().backUpNow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model.storeCare().backupRunning(); }, 20000));
    EXPECT_EQ(newest(), clock.now());
}

TEST(Backups, AnUnreachableFolderIsReportedAsAFailure) {
    OpenBooks books;
    auto& model = *books.model;
    // The missing parent "Unplugged disk" makes the folder unreachable, and passing false keeps
    // the helper from creating it.
    books.useBackupFolder(books.fixture.home.path() / "Unplugged disk" / "Rizozazez Backup",
                          "daily", false);
    model.storeCare().backUpNow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model.storeCare().backupRunning(); }, 20000));
    EXPECT_TRUE(StoreCareFacet::backupFailed);
    EXPECT_FALSE(model.storeCare().backupMessage().isEmpty());
    EXPECT_FALSE(model.storeCare().backupMessage().startsWith(QStringLiteral("Backed up")));
    // Out of reach for less than a day: no banner yet.
    QTest::qWait(200);
    EXPECT_FALSE(model.storeCare().backupHealth().has_value());
}

// A file put where the backup folder was never comes back by itself: the
// banner's failed state shows at once, with the reason in words.
TEST(Backups, AFileInPlaceOfTheFolderRaisesTheFailedBannerWithItsReason) {
    OpenBooks books;
    auto& model = *books.model;
    const auto backups = books.fixture.home.path() / "Rizozazez Backup";
    books.useBackupFolder(backups, "manual");
    // A good copy comes first, so the failure below is met with a fresh backup on record: the
    // banner has to come from the kind of failure and not from the age of the last copy.
    model.storeCare().backUpNow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.storeCare().backupRunning(); }, 20000));
    ASSERT_FALSE(StoreCareFacet::backupFailed);

    fs::remove_all(backups);
    // Puts a plain file at the very path of the folder that was removed, so the path exists but
    // can't hold a copy.
    std::ofstream(backups) << "not a folder";
    model.storeCare().backUpNow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.storeCare().backupRunning(); }, 20000));
    EXPECT_TRUE(StoreCareFacet::backupFailed);
    EXPECT_EQ(model.storeCare().backupMessage().toStdString(),
              "“" + backups.string() +
                  "” is a file, not a folder, so no backup copy could be made there. Choose the "
                  "backup folder again.");
    ASSERT_TRUE(model.storeCare().backupHealth().has_value());
    EXPECT_EQ(model.storeCare().backupHealth()->problem, Notices::BackupProblem::Case::failed);

    // Every other failure of a copy is told in its own words too.
    const QString noSpace = errorText(BackupCopy::Failure::noSpace(5'000'000));
    EXPECT_TRUE(noSpace.startsWith(QStringLiteral("The backup needs "))) << noSpace.toStdString();
}

// Counts a failure without showing a notice.
class SilentNotices final : public Notices::Notifier {
public:
    bool post(const Notices::Notice&) override { return false; }
};

// Makes a new Notices for each question, so the answer rests on what was recorded for the store
// and not on an object that saw the failure happen.
bool backupFailing(Store& store) {
    return Notices(store).backupHealth(true, std::nullopt, fixedNow()).has_value();
}

// Gives both stores a failure on record, starts a copy of the first and opens the second while it
// runs. The copy must clear the failure of the store it was started for, not of the one open when
// it ends.
TEST(Backups, ACopyThatEndsAfterAnotherStoreOpenedCountsForTheStoreItCopied) {
    OpenBooks books;
    auto& model = *books.model;
    books.useBackupFolder(books.fixture.home.path() / "Rizozazez Backup", "manual");
    SilentNotices silent;
    Notices(*model.store()).backupFailed(false, fixedNow(), silent);
    const auto otherFolder = books.fixture.makeStore("Other");
    {
        // Opened in a block of its own, so that this store is closed again before the model opens
        // the same folder.
        const auto other =
            Store::open(otherFolder, books.fixture.keyring, store_test::computer(), fixedNow());
        Notices(*other).backupFailed(false, fixedNow(), silent);
    }

    model.storeCare().backUpNow();
    // Makes sure the copy is still under way when the other store opens; if it had ended already,
    // the test would pass without trying the switch.
    ASSERT_TRUE(model.storeCare().backupRunning());
    model.open(otherFolder);
    ASSERT_EQ(model.storeFolder(), QString::fromStdString(otherFolder.string()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model.storeCare().backupRunning(); }, 20000));
    // The store open now keeps its own failure and shows nothing of the copy.
    EXPECT_TRUE(backupFailing(*model.store()));
    EXPECT_FALSE(model.storeCare().backupMessage().startsWith(QStringLiteral("Backed up")))
        << model.storeCare().backupMessage().toStdString();
    // The copied store's failure is mended by its copy.
    const auto copied =
        Store::open(books.folder, books.fixture.keyring, store_test::computer(), fixedNow());
    EXPECT_FALSE(backupFailing(*copied));
}

TEST(StoreChecks, ARequestedCheckShowsItsReport) {
    OpenBooks books;
    auto& model = *books.model;
    EXPECT_FALSE(model.storeCare().lastVerified().has_value());
    model.storeCare().verifyStore();
    // The flag rises within the call, before the event loop runs, which is what lets a second
    // request be turned away.
    EXPECT_TRUE(model.storeCare().verifyRunning());
    model.storeCare().verifyStore(); // one check at a time
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model.storeCare().verifyRunning(); }, 20000));
    ASSERT_TRUE(model.storeCare().verifyReport().has_value());
    EXPECT_EQ(model.storeCare().verifyReport()->database, "OK");
    ASSERT_TRUE(model.storeCare().lastVerified().has_value());
    EXPECT_EQ(model.storeCare().lastVerified()->at, fixedNow());
}

// Documents whose search rows are missing: a check reports the index
// damaged and has it rebuilt after the report; a store that asks for a
// rebuild has it as it opens.
TEST(StoreChecks, ADamagedSearchIndexIsRebuiltAfterTheCheckAndAtOpening) {
    // The index is whole when its check finds nothing and the setting that asks for a rebuild is
    // gone. Testing both keeps a rebuild that fills the rows but leaves the request standing from
    // passing.
    const auto whole = [](Store& store) {
        return store.writer().read([](Connection& db) {
            return DocumentIndex::check(db).empty() &&
                   db.fetchValue<std::int64_t>("SELECT count(*) FROM setting WHERE key = ?",
                                               {DocumentIndex::rebuildDueSetting}) == 0;
        });
    };
    {
        OpenBooks books;
        auto& model = *books.model;
        const auto entity = model.store()->writer().read(
            [&](Connection& db) { return model.store()->activeEntity(db); });
        addDocument(*model.store(), *entity, 1, DocumentRecord::Kind::invoice,
                    DocumentRecord::OriginKind::manual);
        model.storeCare().verifyStore();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !model.storeCare().verifyRunning(); }, 20000));
        ASSERT_TRUE(model.storeCare().verifyReport().has_value());
        // The report describes the index as the check found it, with the one document unindexed,
        // even though the repair follows.
        EXPECT_EQ(model.storeCare().verifyReport()->unindexed, std::vector<std::string>{newID(1)});
        // The rebuild comes after the report, so the end of the check doesn't mean that the index
        // is mended; it is awaited separately.
        EXPECT_TRUE(QTest::qWaitFor([&] { return whole(*model.store()); }, 20000));
    }
    ModelFixture fixture;
    const auto folder = fixture.makeStore("Asks", [](Store& store, const EntityRecord& entity) {
        addDocument(store, entity, 2, DocumentRecord::Kind::receipt,
                    DocumentRecord::OriginKind::manual);
        // Leaves the request in the store itself, so the rebuild at opening needs no check to ask
        // for it first.
        store.writer().write([](Connection& db) {
            Store::setSetting(DocumentIndex::rebuildDueSetting, "true", std::nullopt, fixedNow(),
                              db);
        });
    });
    AppModel model(fixture.services());
    model.open(folder);
    ASSERT_TRUE(model.store());
    EXPECT_TRUE(QTest::qWaitFor([&] { return whole(*model.store()); }, 20000));
}

TEST(StoreChecks, TheCareTimerChecksQuietlyOnlyWhenIdleOnMains) {
    struct Case {
        const char* name;
        bool mains;
        std::optional<std::chrono::seconds> idle;
        bool checks;
    };
    for (const Case& c : {Case{"idle 11 minutes on mains", true, 660s, true},
                          Case{"idle 11 minutes on battery", false, 660s, false},
                          Case{"in use on mains", true, 30s, false}}) {
        SCOPED_TRACE(c.name);
        OpenBooks books;
        auto& model = *books.model;
        // The model holds the same two fakes, so setting them after it was built still decides
        // what the tick sees.
        books.power->mains = c.mains;
        books.idle->idle = c.idle;
        model.storeCare().scheduleBackups();
        ASSERT_TRUE(model.storeCare().backupTimer);
        // 900000 milliseconds are 15 minutes. The test doesn't wait for that but calls careTick
        // itself.
        EXPECT_EQ(model.storeCare().backupTimer->interval(), 900000);
        model.storeCare().careTick();
        // The tick decides within the call, so the flag already tells whether a check was started.
        EXPECT_EQ(model.storeCare().verifyRunning(), c.checks);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !model.storeCare().verifyRunning(); }, 20000));
        EXPECT_EQ(model.storeCare().lastVerified().has_value(), c.checks);
        EXPECT_FALSE(model.storeCare().verifyReport().has_value()); // a quiet check shows no report
    }
}

TEST(StoreChecks, RepairAndTrashSayWhatStoppedThem) {
    OpenBooks books;
    auto& model = *books.model;
    // This path was never made in the store, so a backup copy can't hold the file either. The
    // first repair stops because no folder is set, the second because the copy made in between
    // lacks the file.
    const StoreCheck::Problem missing{StoreCheck::Problem::Kind::missing, "originals/aa/x.pdf",
                                      std::nullopt, "Missing"};
    EXPECT_EQ(model.storeCare().repair(missing),
              QStringLiteral("No backup copy is set up: Settings › Storage."));
    books.useBackupFolder(books.fixture.home.path() / "Rizozazez Backup", "manual");
    model.storeCare().backUpNow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model.storeCare().backupRunning(); }, 20000));
    EXPECT_EQ(model.storeCare().repair(missing),
              QStringLiteral("The backup copy doesn't have a good copy of this file."));

    // The trash of a home on the store's own disk.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(books.fixture.home.path().string()));
    qputenv("XDG_DATA_HOME",
            QByteArray::fromStdString((books.fixture.home.path() / "data").string()));
    const auto orphan = books.folder / "originals" / "zz" / "left.bin";
    const auto outside = books.fixture.home.path() / "outside.bin";
    writeText(orphan, "left over");
    writeText(outside, "not the store's");
    // A file that can only be read must still reach the trash: moving it within a disk needs write
    // access to its folder, not to the file.
    fs::permissions(orphan, fs::perms::owner_read);
    // Makes a path that looks as if it lay inside originals but leads out of the store:
    // "originals/link/outside.bin" is really outside.bin in the home folder.
    fs::create_directory_symlink(books.fixture.home.path(), books.folder / "originals" / "link");

    const auto problem = [](StoreCheck::Problem::Kind kind, std::string path) {
        return StoreCheck::Problem{kind, std::move(path), std::nullopt, "Unused file"};
    };
    // The same refusal covers three cases: a path that climbs out with "..", one that leaves
    // through the link, and a file inside the store whose problem is a mismatch and not an orphan.
    // Neither file may have moved after them.
    const auto refused = QStringLiteral("This file isn't one the store can let go of.");
    EXPECT_EQ(
        model.storeCare().trashOrphan(problem(StoreCheck::Problem::Kind::orphan, "../outside.bin")),
        refused);
    EXPECT_EQ(model.storeCare().trashOrphan(
                  problem(StoreCheck::Problem::Kind::orphan, "originals/link/outside.bin")),
              refused);
    EXPECT_EQ(model.storeCare().trashOrphan(
                  problem(StoreCheck::Problem::Kind::mismatch, "originals/zz/left.bin")),
              refused);
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::exists(orphan));

    EXPECT_EQ(model.storeCare().trashOrphan(
                  problem(StoreCheck::Problem::Kind::orphan, "originals/zz/left.bin")),
              std::nullopt);
    EXPECT_FALSE(fs::exists(orphan));
    EXPECT_TRUE(fs::exists(books.fixture.home.path() / "data" / "Trash" / "files" / "left.bin"));
    // The path is still one the store may let go of, but the file has gone, so the answer is the
    // failed move and not the refusal.
    EXPECT_EQ(model.storeCare().trashOrphan(
                  problem(StoreCheck::Problem::Kind::orphan, "originals/zz/left.bin")),
              QStringLiteral("This file couldn't be moved to the trash."));
    qunsetenv("XDG_DATA_HOME");
    qputenv("HOME", home);
}

// One byte changed in the page of the database file that the check's own
// event would go to: the quiet check tells what it found, once, and is not
// run again at the next tick although no event says it ran.
TEST(StoreChecks, AQuietCheckOfADamagedStoreTellsOnceAndIsNotRepeatedEveryTick) {
    ModelFixture fixture;
    const auto folder = fixture.makeStore("Books");
    {
        std::int64_t page = 0;
        std::int64_t pageSize = 0;
        {
            const auto store =
                Store::open(folder, fixture.keyring, store_test::computer(), fixedNow());
            store->writer().read([&](Connection& db) {
                // The damage must hit a page that the opening doesn't need but the check's own
                // event does, so the last page of the event_by_document index is looked up in
                // dbstat. The inner block closes the store before the file is changed.
                pageSize = *db.fetchValue<std::int64_t>("PRAGMA page_size");
                page = *db.fetchValue<std::int64_t>(
                    "SELECT max(pageno) FROM dbstat WHERE name = 'event_by_document'");
            });
        }
        std::fstream file(folder / "vault.sqlite", std::ios::in | std::ios::out | std::ios::binary);
        // SQLite numbers its pages from 1, so a page starts at (page - 1) * pageSize; half a page
        // more lands in its middle. Page 3 with 4096 byte pages would give 2 * 4096 + 2048 =
        // 10240.
        const auto at = (page - 1) * pageSize + pageSize / 2;
        file.seekg(at);
        const char byte = static_cast<char>(file.get());
        // Reading the byte moved the position on by one, so it is set back before writing;
        // otherwise the next byte would be replaced.
        file.seekp(at);
        file.put(static_cast<char>(byte ^ 0x5a));
    }
    auto services = fixture.services();
    auto idle = std::make_shared<FakeIdle>();
    idle->idle = 660s;
    services.power = std::make_shared<FakePower>();
    services.idle = idle;
    AppModel model(services);
    model.open(folder);
    ASSERT_TRUE(model.store());
    // Counts the calls instead of asking whether one was made, because a second notice is exactly
    // what the test is after.
    const auto told = [&] {
        return std::count(fixture.calls->names.begin(), fixture.calls->names.end(),
                          "notifyCheckProblems");
    };

    model.storeCare().careTick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return told() == 1; }, 20000));
    // The check couldn't record its event, so by the store's account it has never been checked and
    // would be due again. The model has to remember by itself that it ran.
    EXPECT_FALSE(model.storeCare().lastVerified().has_value());
    model.storeCare().careTick();
    // A tick decides at once, so a flag that is down here means that no second check was started.
    EXPECT_FALSE(model.storeCare().verifyRunning());
    EXPECT_EQ(told(), 1);
    EXPECT_FALSE(model.blocked().has_value());
}

// What a program killed part way left is dealt with as the program next
// runs: a bundle build's unfinished copy is removed by the open and said
// once; a restore's laying folder, which the restore remembers while it
// runs, is removed at launch (and only a folder named as one).
TEST(StoreChecks, WhatAKilledBuildOrRestoreLeftGoesAtTheNextRun) {
    ModelFixture fixture;
    const auto folder = fixture.makeStore("Books");
    // Stands for the unfinished copy of a bundle build that was killed, inside the store's exports
    // folder.
    writeText(folder / "exports" / ".building-killed" / "part.zip", "PK originals in the clear");
    const auto laying = fixture.home.path() / ".Restored store.restoring";
    writeText(laying / "vault.sqlite", "sealed pages");
    // Puts the preferences in the state a killed restore leaves: the laying folder is still
    // remembered, and the last store is the one to open at launch.
    fixture.preferences->setValue("Rizozazez.restoreLaying", laying.string());
    fixture.preferences->setValue("Rizozazez.lastStoreFolder", folder.string());
    {
        AppModel model(fixture.services());
        model.openOnLaunch();
        ASSERT_TRUE(model.store());
        EXPECT_FALSE(fs::exists(folder / "exports" / ".building-killed"));
        EXPECT_TRUE(model.errorMessage().contains(QStringLiteral("cut short")))
            << model.errorMessage().toStdString();
        EXPECT_FALSE(fs::exists(laying));
        // The entry has to go along with the folder, or each later launch would look for it again.
        EXPECT_FALSE(fixture.preferences->value("Rizozazez.restoreLaying"));
    }
    AppModel again(fixture.services());
    // A second launch with the same preferences finds nothing left to clean, so the message about
    // the unfinished copy must not come back.
    again.openOnLaunch();
    EXPECT_TRUE(again.errorMessage().isEmpty()) << again.errorMessage().toStdString();

    // A remembered folder not named as a laying folder stays.
    const auto other = fixture.home.path() / "Documents";
    writeText(other / "keep.txt", "mine");
    // The preference names an ordinary folder with a user's file in it. Removal has to depend on
    // the folder's own name too, since a stale or wrong entry would otherwise delete that file.
    fixture.preferences->setValue("Rizozazez.restoreLaying", other.string());
    AppModel third(fixture.services());
    third.openOnLaunch();
    EXPECT_TRUE(fs::exists(other / "keep.txt"));
}

// A store whose database file no longer opens under its keys is told as
// damaged, with the restore of a backup copy offered.
TEST(StoreChecks, ADamagedDatabaseFileOffersTheRestore) {
    ModelFixture fixture;
    const auto folder = fixture.makeStore("Books");
    {
        std::fstream file(folder / "vault.sqlite", std::ios::in | std::ios::out | std::ios::binary);
        // Byte 5 lies in the first page, which SQLite has to read to open a database at all. That
        // is why this store fails to open, while the one damaged in a late index page above still
        // opens.
        file.seekg(5);
        const char byte = static_cast<char>(file.get());
        file.seekp(5);
        file.put(static_cast<char>(byte ^ 0x5a));
    }
    AppModel model(fixture.services());
    model.open(folder);
    EXPECT_FALSE(model.store());
    ASSERT_TRUE(model.blocked().has_value());
    EXPECT_TRUE(model.blocked()->message.contains(QStringLiteral("is damaged")));
    EXPECT_EQ(model.blocked()->actionTitles(),
              QStringList{QStringLiteral("Restore from a Backup\u2026")});
    // The action is run by its identifier, not by the title on the button. It starts the restore
    // and takes the blocked state away, so the two don't show at once.
    model.runBlockedAction(QStringLiteral("restoreBackup"));
    EXPECT_TRUE(model.storeCare().restoring());
    EXPECT_FALSE(model.blocked().has_value());
}

TEST(StoreChecks, OnlyADiskKnownToBeUnencryptedRaisesTheWarning) {
    // The answer has three values: false means known to be unencrypted and warns, true and unknown
    // don't. Treating unknown like false would warn on machines where the disk can't be asked.
    for (const auto& [state, warned] : std::vector<std::pair<std::optional<bool>, bool>>{
             {false, true}, {true, false}, {std::nullopt, false}}) {
        OpenBooks books;
        auto& model = *books.model;
        // Replaces the question to the system with a fixed answer. The value is copied into the
        // lambda, so it doesn't depend on the loop variable if it is asked later.
        model.storeCare().diskEncryption = [answer = state](const fs::path&) { return answer; };
        QSignalSpy changed(&model.storeCare(), &StoreCareFacet::storeDiskUnencryptedChanged);
        model.storeCare().checkStoreDisk();
        if (warned) {
            (void)QTest::qWaitFor([&] { return changed.count() == 1; }, 20'000);
            EXPECT_EQ(changed.count(), 1);
        } else {
            // No signal is expected here, so there is nothing to wait for; the pause gives a wrong
            // warning time to arrive before the state is read.
            QTest::qWait(100);
        }
        EXPECT_EQ(model.storeCare().storeDiskUnencrypted(), warned);
    }
}

TEST(StoreChecks, TheStoreSizeAddsUpItsFiles) {
    OpenBooks books;
    auto& model = *books.model;
    writeText(books.folder / "originals" / "zz" / "ten.bin", "123456789"); // 10 bytes with \n
    // The log's writer adds "Store opened" on its own thread: on a loaded
    // machine it would land between this sum and the store's own.
    EngineLog::shared().flush();
    std::int64_t expected = 0;
    for (const auto& entry : fs::recursive_directory_iterator(books.folder)) {
        // Links are left out by name because is_regular_file follows them, and a link to a file
        // would be counted with the size of its target.
        if (!entry.is_symlink() && entry.is_regular_file())
            expected += static_cast<std::int64_t>(entry.file_size());
    }
    model.storeCare().refreshStoreSize();
    (void)QTest::qWaitFor([&] { return model.storeCare().storeSize() == expected; }, 20'000);
    EXPECT_EQ(model.storeCare().storeSize(), expected);
    // The store has files besides the ten bytes written above, so the total must be larger; a sum
    // that missed the rest would show here.
    EXPECT_GT(model.storeCare().storeSize(), 10);
}

} // namespace store_care_test
} // namespace rz
