/*
 * Drives the model's store care through moving a store to another folder and restoring one from a
 * backup copy, on real files in temporary homes. A move runs on after moveStore returns, so the
 * tests look at the state in between, then spin the event loop until movesRunning is back to 0 and
 * look at the result. A restore answers at once, with nothing on success or with a sentence to
 * show. Both are judged by the same signs: which folder the model names, who holds the lock in it,
 * what is left on disk and whether a verification was started.
 */
#include "AppModelFixture.h"
#include "Income/IncomeFacet.h"
#include "StoreCare/StoreCareFacet.h"
#include "income/Income.h"
#include "income/Notices.h"
#include "records/IssuedInvoiceRecord.h"
#include "store/BackupCopy.h"
#include "store/StoreMove.h"
#include "store/StoreRestore.h"

#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

namespace rz {
namespace moving_the_store_test {

using namespace app_testing;
namespace fs = std::filesystem;

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// False for a folder without a lock as well as for one whose lock names another process, so a true
// answer means that this very process holds the store there.
bool lockedHere(const fs::path& folder) {
    const auto holder = StoreLock::read(folder);
    return holder && holder->pid == StoreLock::Identity::current().pid;
}

// Reads the events from the store it is given, not from the model's, so the old and the new store
// can be asked separately after a move.
std::vector<std::string> movedEvents(Store& store) {
    std::vector<std::string> summaries;
    for (const auto& event :
         store.writer().read([](Connection& db) { return Record::fetchAll<EventRecord>(db); })) {
        if (event.kind == EventRecord::Kind::storeMoved)
            summaries.push_back(event.summary);
    }
    return summaries;
}

// Leaves a space after the last word too, so a restore given this text also has to cope with
// trailing white space.
std::string spoken(const RecoveryKey& key) {
    std::string typed;
    for (const auto& word : key.words())
        typed += word + " ";
    return typed;
}

// A store in a folder named "Store", open in the model.
struct OpenBooks {
    // The order matters: the folder is made by the fixture and the model is built from the
    // fixture's services, and on the way out the model goes first.
    ModelFixture fixture;
    fs::path folder = fixture.makeStore("Store");
    AppModel model{fixture.services()};
    int verifications = 0;
    int backupChoices = 0;
    std::vector<fs::path> trashed;

    OpenBooks() {
        // These hooks stand in for the real actions and capture this, so an OpenBooks must not be
        // moved or copied. They are set before the store is opened.
        model.storeCare().startVerification = [this] { ++verifications; };
        model.storeCare().chooseBackupPlace = [this] { ++backupChoices; };
        // Reports success but only notes the path; the old folder stays on disk.
        model.storeCare().moveToTrash = [this](const fs::path& path) {
            trashed.push_back(path);
            return true;
        };
        fixture.calls->lockFolder = folder;
        model.open(folder);
    }

    // Gives a move up to a minute while events are processed. The wait's own result is dropped
    // because the assertion checks the counter again. That assertion leaves only this function
    // when it fails, and the calling test goes on.
    void waitForMoves() {
        (void)QTest::qWaitFor([this] { return model.storeCare().movesRunning == 0; }, 60'000);
        ASSERT_EQ(model.storeCare().movesRunning, 0);
    }
};

TEST(MovingTheStore, TheCopyIsNamedAfterTheStoreFolder) {
    struct Case {
        const char* current;
        const char* expected;
    };
    // A folder called plain "Store" takes the application's name in the new place, while a name of
    // the user's own is kept. With the trailing slash, std::filesystem sees an empty file name
    // after "Books/", so the target's name has to come from the part before it.
    for (const Case& c : {Case{"/home/ana/Store", "/media/disk/Rizozazez Zudur Store"},
                          Case{"/home/ana/Books", "/media/disk/Books"},
                          Case{"/home/ana/Books/", "/media/disk/Books"}}) {
        SCOPED_TRACE(c.current);
        EXPECT_EQ(StoreCareFacet::moveTarget(c.current, "/media/disk"), fs::path(c.expected));
    }
}

TEST(MovingTheStore, AMovedStoreWorksFromItsCheckedCopy) {
    OpenBooks books;
    AppModel& model = books.model;
    // Holding the old store keeps it readable after the model has changed to the new one, which
    // the event check further down needs.
    const auto oldStore = model.store();
    ASSERT_NE(oldStore, nullptr);
    const fs::path disk = books.fixture.home.path() / "Disk";
    fs::create_directories(disk);
    const fs::path target = disk / "Rizozazez Zudur Store";

    // Returns with the move still under way. The checks up to waitForMoves see that state, as no
    // events are processed in between.
    model.storeCare().moveStore(disk);
    const QString entry = QStringLiteral("\u00B7Moving the store…");
    ASSERT_FALSE(model.busy().isEmpty());
    EXPECT_EQ(model.busy().front(), entry);
    EXPECT_TRUE(books.fixture.calls->contains("stopWatching+lock"));
    EXPECT_TRUE(books.fixture.calls->contains("stopMail+lock"));
    // Changes wait: what is written now would stay behind in the old folder.
    EXPECT_FALSE(model.writable());
    ASSERT_TRUE(model.blocked().has_value());
    EXPECT_EQ(model.blocked()->message, QStringLiteral("The store is being copied to its new "
                                                       "place. Try again once the move is done."));

    books.waitForMoves();
    EXPECT_FALSE(model.busy().contains(entry));
    EXPECT_EQ(model.storeFolder(), q(target.string()));
    EXPECT_NE(model.store(), oldStore);
    // The lock goes with the store: this process now holds the new folder, and the old one has no
    // lock left.
    EXPECT_TRUE(lockedHere(target));
    EXPECT_FALSE(StoreLock::read(books.folder).has_value());
    EXPECT_EQ(books.verifications, 1);
    EXPECT_TRUE(model.writable());

    const std::string summary =
        "Store moved from " + books.folder.string() + " to " + target.string();
    // The event is written to the copy alone. Had it been written before copying, the old store
    // would list it as well.
    EXPECT_EQ(movedEvents(*model.store()), std::vector<std::string>{summary});
    EXPECT_TRUE(movedEvents(*oldStore).empty());

    // blocked() carries news here, not a refusal: the model is writable again at the same time.
    ASSERT_TRUE(model.blocked().has_value());
    EXPECT_EQ(model.blocked()->message,
              q("The store is now at " + target.string() +
                ", every file checked. The old copy is still at " + books.folder.string() + "."));
    EXPECT_EQ(model.blocked()->actionTitles(), QStringList{QStringLiteral("Delete the old copy")});
    EXPECT_TRUE(fs::exists(books.folder));
    // The action is run by its identifier, while the check above compares the title shown to the
    // user. Until it is run, the old folder is left in place.
    model.runBlockedAction(QStringLiteral("trashOld"));
    EXPECT_EQ(books.trashed, std::vector<fs::path>{books.folder});
}

TEST(MovingTheStore, AFailedMoveLeavesTheStoreWhereItWas) {
    struct Case {
        const char* name;
        // Readies the failure; returns the report expected.
        std::function<QString(OpenBooks&, const fs::path& disk)> prepare;
        // The folder made under the test's home and handed to moveStore. For "Dropbox" the name
        // alone makes it a cloud-synced place.
        const char* chosen;
        QStringList actions;
        // The folder watchers were stopped for a copy and run again.
        bool copied;
    };
    const QString nothingChanged =
        QStringLiteral(" Nothing changed: the store is still where it was.");
    const std::vector<Case> cases = {
        {"a folder of that name with something in it",
         [&](OpenBooks&, const fs::path& disk) {
             // This is the very path the move would choose for a folder named "Store", and the
             // file in it makes it not empty. The report names that path.
             const fs::path taken = disk / "Rizozazez Zudur Store";
             fs::create_directories(taken);
             std::ofstream(taken / "notes.txt") << "mine";
             return q(StoreMove::Failure::exists(taken.string()).description()) + nothingChanged;
         },
         "Disk",
         {},
         true},
        {"a copy this computer cannot open",
         [&](OpenBooks& books, const fs::path&) {
             // The store is already open and keeps working, but its key is gone from the keyring,
             // so the finished copy can't be opened. The empty string returned tells the loop to
             // check just the ending of the message.
             Store::forgetKey(books.folder, books.fixture.keyring);
             return QString();
         },
         "Disk",
         {},
         true},
        {"a cloud-synced place",
         [&](OpenBooks&, const fs::path&) {
             // Refused before any copying, so the sentence comes without the "Nothing changed"
             // ending and the watchers are never stopped.
             return q(StoreMove::Failure::cloudFolder().description());
         },
         "Dropbox",
         {QStringLiteral("Set up a Backup copy there")},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh store for each case, because a case may forget the key or leave a message
        // behind.
        OpenBooks books;
        AppModel& model = books.model;
        const auto store = model.store();
        const fs::path disk = books.fixture.home.path() / c.chosen;
        fs::create_directories(disk);
        const QString expected = c.prepare(books, disk);
        // Drops the calls recorded up to now, so that a start found below belongs to the failed
        // move and not to the opening of the store.
        books.fixture.calls->names.clear();

        model.storeCare().moveStore(disk);
        books.waitForMoves();

        ASSERT_TRUE(model.blocked().has_value());
        if (expected.isEmpty()) {
            EXPECT_TRUE(model.blocked()->message.endsWith(nothingChanged))
                << model.blocked()->message.toStdString();
        } else {
            EXPECT_EQ(model.blocked()->message, expected);
        }
        EXPECT_EQ(model.blocked()->actionTitles(), c.actions);
        // Compares the store object itself: the model must not have closed and reopened it, let
        // alone changed to the copy.
        EXPECT_EQ(model.store(), store);
        EXPECT_EQ(model.storeFolder(), q(books.folder.string()));
        EXPECT_TRUE(lockedHere(books.folder));
        EXPECT_TRUE(model.busy().isEmpty());
        EXPECT_TRUE(model.writable());
        EXPECT_TRUE(movedEvents(*store).empty());
        EXPECT_EQ(books.verifications, 0);
        // After a failed copy the watchers and the mail must run again; for the cloud folder,
        // where nothing was stopped, no start may be recorded either.
        EXPECT_EQ(books.fixture.calls->contains("startWatching+lock"), c.copied);
        EXPECT_EQ(books.fixture.calls->contains("startMail+lock"), c.copied);
        // The cloud folder is the one case with an action, which is why the identifier can be
        // fixed here. Another case with an action of its own would need its own branch.
        if (!c.actions.isEmpty()) {
            model.runBlockedAction(QStringLiteral("backupThere"));
            EXPECT_EQ(books.backupChoices, 1);
            EXPECT_FALSE(fs::exists(disk / "Rizozazez Zudur Store"));
        }
    }
}

// The id must belong to an invoice in the store, as the record found is used without a check.
IssuedInvoiceRecord::Status invoiceStatus(Store& store, const std::string& id) {
    return store.writer()
        .read([&](Connection& db) { return Record::fetchOne<IssuedInvoiceRecord>(db, {id}); })
        ->status;
}

// A row written after the copy would stay behind in the old folder: while a
// move runs no backup, check or income refresh starts, and the copy waits
// for a backup already running.
TEST(MovingTheStore, WritersWaitForTheMoveAndTheMoveForARunningBackup) {
    OpenBooks books;
    AppModel& model = books.model;
    auto settings = model.settings();
    settings.backupFolder = (books.fixture.home.path() / "Backups").string();
    fs::create_directories(settings.backupFolder);
    // Saved in the store and set in the model, so both know the backup folder before the move
    // begins.
    settings.save(*model.store(), fixedNow(), model.today());
    model.setSettings(settings);
    // Due on 31 January: the income refresh marks it overdue.
    const auto invoice =
        Income(*model.store())
            .recordManual("F-1", "Atelier Sud", *LocalDate::fromIso("2025-01-02"),
                          LocalDate::fromIso("2025-01-31"), Money{10000, Currency::eur()},
                          std::nullopt, model.today(), fixedNow());
    const fs::path disk = books.fixture.home.path() / "Disk";
    const fs::path other = books.fixture.home.path() / "Other disk";
    fs::create_directories(disk);
    fs::create_directories(other);

    model.storeCare().moveStore(disk);
    // The calls that follow are made while this move runs, and each must be turned away without
    // starting anything.
    ASSERT_EQ(model.storeCare().movesRunning, 1);
    model.storeCare().backUpNow();
    EXPECT_FALSE(model.storeCare().backupRunning());
    model.income().refreshIncome();
    // Still "sent" although the due date has passed: the refresh was held back, since its change
    // would have reached the old store alone.
    EXPECT_EQ(invoiceStatus(*model.store(), invoice.id), IssuedInvoiceRecord::Status::sent);
    model.storeCare().verifyStore();
    EXPECT_FALSE(model.storeCare().verifyRunning());
    ASSERT_TRUE(model.blocked().has_value());
    EXPECT_EQ(model.blocked()->message, QStringLiteral("The store is being copied to its new "
                                                       "place. Try again once the move is done."));
    model.storeCare().moveStore(other); // one move at a time
    books.waitForMoves();
    ASSERT_EQ(model.storeFolder(), q((disk / "Rizozazez Zudur Store").string()));
    EXPECT_FALSE(fs::exists(other / "Rizozazez Zudur Store"));
    // The same call now marks the invoice overdue, which shows that the move held it back before
    // and not the invoice's dates.
    model.income().refreshIncome();
    EXPECT_EQ(invoiceStatus(*model.store(), invoice.id), IssuedInvoiceRecord::Status::overdue);

    // A backup copy running when the move begins ends first: its line is in
    // the store the application works on afterwards, and its success clears
    // the failure an earlier backup left.
    struct Unshown : Notices::Notifier {
        bool post(const Notices::Notice&) override { return false; }
    } unshown;
    // Leaves a failed backup on record, so that the health check has something to report until a
    // backup succeeds.
    Notices(*model.store()).backupFailed(false, fixedNow(), unshown);
    ASSERT_TRUE(Notices(*model.store()).backupHealth(true, std::nullopt, fixedNow()).has_value());
    EXPECT_FALSE(model.storeCare().lastBackupAt().has_value());
    // The move is asked for straight after, with the backup still running; it has to wait for it
    // instead of refusing or copying at once.
    model.storeCare().backUpNow();
    ASSERT_TRUE(model.storeCare().backupRunning());
    model.storeCare().moveStore(other);
    books.waitForMoves();
    ASSERT_EQ(model.storeFolder(), q((other / "Rizozazez Zudur Store").string()));
    EXPECT_FALSE(model.storeCare().backupRunning());
    // Read from the moved store: the backup's record was written before the copy was taken and so
    // came along. Copied too early, the new store would know of no backup and still report the
    // failure.
    EXPECT_EQ(model.storeCare().lastBackupAt(), fixedNow());
    EXPECT_FALSE(Notices(*model.store())
                     .backupHealth(true, model.storeCare().lastBackupAt(), fixedNow())
                     .has_value());
}

// A store backed up into "Backups", made with `keyring`; the store itself is
// closed again.
struct BackedUpStore {
    // What a restore needs: the backup as inspect found it, and the recovery key for a computer
    // whose keyring lacks the store's key.
    StoreRestore::Found found;
    RecoveryKey words;
};

// The store's key goes into the fixture's keyring, so whoever uses that fixture afterwards can
// open the backup without words, and a model with another fixture can't.
BackedUpStore backUp(ModelFixture& fixture) {
    auto [store, recovery] = Business::create(
        fixture.home.path() / "Books",
        {"Atelier Nord", std::nullopt, "FR", Currency::eur(), false, std::nullopt, 1, "en"},
        fixture.keyring, store_test::computer(), fixedNow());
    fs::create_directories(fixture.home.path() / "Backups");
    BackupCopy(*store).run(fixture.home.path() / "Backups", false, fixedNow());
    store.reset();
    auto found = StoreRestore::inspect(fixture.home.path() / "Backups");
    EXPECT_TRUE(found.has_value());
    return {*found, *recovery};
}

TEST(RestoringTheStore, WithThisComputersKeyTheRestoredStoreOpensAndIsChecked) {
    ModelFixture fixture;
    const auto backup = backUp(fixture);
    AppModel model(fixture.services());
    // The backup was made with this fixture's keyring, so the key is at hand. The typed "any
    // words" is no recovery key, yet the restore succeeds: the words don't matter when the keyring
    // can open the store.
    int verifications = 0;
    model.storeCare().startVerification = [&] { ++verifications; };
    const fs::path target = fixture.home.path() / "Restored";

    EXPECT_EQ(
        model.storeCare().restore(backup.found, std::nullopt, target, QStringLiteral("any words")),
        std::nullopt);
    ASSERT_NE(model.store(), nullptr);
    EXPECT_EQ(model.storeFolder(), q(target.string()));
    EXPECT_TRUE(lockedHere(target));
    EXPECT_EQ(verifications, 1);
    EXPECT_EQ(model.toast(), QStringLiteral("Restored. Verifying every original now."));
}

TEST(RestoringTheStore, ElsewhereItTakesTheRecoveryWordsAndEachFailedTryCleansUp) {
    // The backup lies in one home, while the model works with the keyring and home of the other,
    // as on a second computer.
    ModelFixture original;
    const auto backup = backUp(original);
    ModelFixture elsewhere; // a keyring without the store's key
    AppModel model(elsewhere.services());
    const fs::path absent = elsewhere.home.path() / "Restored";
    const fs::path empty = elsewhere.home.path() / "Empty";
    fs::create_directories(empty);
    const QString askForWords = QStringLiteral(
        "This computer doesn't have the key for this store. Type the 24 words of its recovery "
        "key.");

    // Blanks count as nothing typed, so the answer asks for the words instead of calling them
    // wrong, and the target folder isn't made.
    EXPECT_EQ(model.storeCare().restore(backup.found, std::nullopt, absent, QStringLiteral(" \t ")),
              std::optional(askForWords));
    EXPECT_FALSE(fs::exists(absent));

    // Two targets with two wrong keys each give four failed tries on one model; each must leave
    // things ready for the next.
    for (const auto& target : {absent, empty}) {
        SCOPED_TRACE(target.string());
        // Words that don't parse, and a well-formed key of another store.
        for (const QString& words :
             {QStringLiteral("these are not the words"), q(spoken(RecoveryKey::generate()))}) {
            const auto sentence =
                model.storeCare().restore(backup.found, std::nullopt, target, words);
            ASSERT_TRUE(sentence.has_value());
            EXPECT_FALSE(sentence->isEmpty());
            EXPECT_EQ(model.store(), nullptr);
            // What was laid out is gone, so the same folder can be tried again.
            EXPECT_EQ(fs::exists(target), target == empty);
            EXPECT_TRUE(!fs::exists(target) || fs::is_empty(target));
        }
    }

    // The right words work in a folder where two tries have already failed, so those left neither
    // files nor a lock in the way.
    EXPECT_EQ(model.storeCare().restore(backup.found, std::nullopt, empty, q(spoken(backup.words))),
              std::nullopt);
    EXPECT_EQ(model.storeFolder(), q(empty.string()));
    EXPECT_TRUE(lockedHere(empty));
}

TEST(RestoringTheStore, AFolderWithSomethingInItIsLeftAlone) {
    ModelFixture fixture;
    const auto backup = backUp(fixture);
    AppModel model(fixture.services());
    const fs::path target = fixture.home.path() / "Taken";
    fs::create_directories(target);
    std::ofstream(target / "notes.txt") << "mine";

    // The keyring has the key here, so the empty words can't be the reason for the refusal; what
    // remains is the file in the folder.
    const auto sentence = model.storeCare().restore(backup.found, std::nullopt, target, {});
    EXPECT_EQ(
        sentence,
        std::optional(
            q(StoreRestore::Failure(StoreRestore::Failure::Case::targetNotEmpty).description())));
    EXPECT_TRUE(fs::exists(target / "notes.txt"));
    // A count of one means that the restore put nothing beside the user's file, not even for a
    // moment that it failed to clear up.
    EXPECT_EQ(std::distance(fs::directory_iterator(target), fs::directory_iterator()), 1);
    EXPECT_EQ(model.store(), nullptr);
}

} // namespace moving_the_store_test
} // namespace rz
