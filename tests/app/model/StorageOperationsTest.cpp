/*
 * Restores stores from a backup folder or from another store's own folder through a full AppModel,
 * and checks the settings that decide where copies and restores go. The restore tests share one
 * path: StoreRestore::inspect describes a folder, and its result goes to storeCare().restore with
 * an optional snapshot name and a target folder. A restore that works returns no sentence and
 * leaves the model open on the target; a refused one returns a sentence and leaves the open store
 * alone. TwoSnapshots builds the backup where two dated copies are needed.
 */
#include "AppModelFixture.h"
#include "StoreCare/StoreCareFacet.h"
#include "ledger/AppSettings.h"
#include "store/BackupCopy.h"
#include "store/StoreRestore.h"

#include <fstream>
#include <gtest/gtest.h>

namespace rz {
namespace storage_operations_test {

using namespace app_testing;
namespace fs = std::filesystem;

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// A refused restore may leave its target missing or empty, and both count as nothing left behind.
// Existence is tested first because fs::is_empty throws on a path that isn't there.
bool emptyOrAbsent(const fs::path& folder) {
    return !fs::exists(folder) || fs::is_empty(folder);
}

// A store with one document backed up twice into "Backups": before the
// document arrived and two hours later, after it did. The store is closed.
struct TwoSnapshots {
    // Has to stay the first member: the initializer of backups reads fixture.home, and members are
    // initialized in the order they are declared.
    ModelFixture fixture;
    fs::path backups = fixture.home.path() / "Backups";
    std::string storeID;

    TwoSnapshots() {
        // Held by a local, so the store closes when the constructor returns and the tests meet a
        // backup whose source isn't in use.
        auto store = Business::create(fixture.home.path() / "Books",
                                      {"Atelier Nord", std::nullopt, "FR", Currency::eur(), false,
                                       std::nullopt, 1, "en"},
                                      fixture.keyring, store_test::computer(), fixedNow())
                         .first;
        fs::create_directories(backups);
        BackupCopy(*store).run(backups, false, fixedNow());
        const auto entity =
            store->writer().read([&](Connection& db) { return store->activeEntity(db); });
        addDocument(*store, *entity, 1, DocumentRecord::Kind::invoice,
                    DocumentRecord::OriginKind::manual);
        BackupCopy(*store).run(backups, false, fixedNow() + std::chrono::hours(2));
        storeID = store->storeID();
    }

    // Uses EXPECT because the ASSERT macros need a function that returns void. The empty Found
    // keeps a failed inspect from dereferencing nothing; the caller's own check on the snapshots
    // then stops the test.
    StoreRestore::Found found() const {
        const auto found = StoreRestore::inspect(backups);
        EXPECT_TRUE(found.has_value());
        return found.value_or(StoreRestore::Found{});
    }
};

TEST(RestoreOperations, EachSnapshotOfABackupCopyBringsTheStoreBackAsItWasThen) {
    TwoSnapshots backup;
    const auto found = backup.found();
    ASSERT_EQ(found.snapshots.size(), 2u);
    // The names are compared as text, so a later copy must also have the greater name.
    EXPECT_GT(found.snapshots[0], found.snapshots[1]) << "newest first";
    AppModel model(backup.fixture.services());
    const fs::path home = backup.fixture.home.path();

    struct Case {
        std::optional<std::string> snapshot;
        const char* target;
        qint64 documents;
    };
    // One model does the three restores in turn, so the second and third start with the previous
    // target open. With no snapshot named, the newest is taken: it holds 1 document, like
    // snapshots[0], while snapshots[1] was made before the document and holds 0.
    for (const Case& c : {Case{found.snapshots[1], "Older", 0}, Case{std::nullopt, "Newest", 1},
                          Case{found.snapshots[0], "Newest named", 1}}) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(model.storeCare().restore(found, c.snapshot, home / c.target, {}), std::nullopt);
        EXPECT_EQ(model.storeFolder(), q((home / c.target).string()));
        EXPECT_EQ(model.documentCount(), c.documents);
        // A restored store keeps the identity of the store that was copied; it doesn't become a
        // new one.
        EXPECT_EQ(model.store()->storeID(), backup.storeID);
    }
    // The backup itself is never changed.
    EXPECT_EQ(backup.found(), found);
}

TEST(RestoreOperations, AWholeStoreFolderIsRestoredFromItsOwnDatabase) {
    ModelFixture fixture;
    const fs::path folder = fixture.makeStore("Books", [](Store& store, const EntityRecord& e) {
        addDocument(store, e, 1, DocumentRecord::Kind::receipt, DocumentRecord::OriginKind::manual);
        addDocument(store, e, 2, DocumentRecord::Kind::receipt, DocumentRecord::OriginKind::manual);
    });
    const auto found = StoreRestore::inspect(folder);
    ASSERT_TRUE(found.has_value());
    // A store folder has no dated snapshots, so its database file is listed as the single one, and
    // restoring with no name picks it.
    EXPECT_EQ(found->snapshots, std::vector<std::string>{"vault.sqlite"});

    AppModel model(fixture.services());
    const fs::path target = fixture.home.path() / "Restored";
    EXPECT_EQ(model.storeCare().restore(*found, std::nullopt, target, {}), std::nullopt);
    EXPECT_EQ(model.storeFolder(), q(target.string()));
    EXPECT_EQ(model.documentCount(), 2);
    EXPECT_TRUE(fs::exists(folder / "vault.sqlite"));
}

TEST(RestoreOperations, ADamagedBackupIsRefusedAndNothingHalfRestoredStays) {
    struct Case {
        const char* name;
        // Runs after inspect, so restore is handed a description of a backup that was whole a
        // moment ago and has to notice the damage itself.
        std::function<void(const StoreRestore::Found&)> damage;
        std::optional<std::string> snapshot;
    };
    const std::vector<Case> cases = {
        {"snapshot overwritten",
         [](const StoreRestore::Found& found) {
             // The stream is a temporary, closed at the end of the statement, so the words are on
             // disk before the restore reads the file.
             std::ofstream(found.folder / found.snapshots.front(), std::ios::trunc)
                 << "not a database, only words";
         },
         std::nullopt},
        {"manifest cut short",
         [](const StoreRestore::Found& found) {
             std::ofstream(found.folder / "manifest.json", std::ios::trunc) << "{\"encryption\": {";
         },
         std::nullopt},
        {"snapshot that isn't there", [](const StoreRestore::Found&) {},
         std::optional<std::string>("vault-2020-01-01-0000.sqlite")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built again for each case, so that one case's damage can't be what makes the next one
        // fail.
        TwoSnapshots backup;
        const auto found = backup.found();
        c.damage(found);
        // The store the user works on stays open whatever the backup holds.
        const fs::path open = backup.fixture.makeStore("Open");
        AppModel model(backup.fixture.services());
        model.open(open);
        ASSERT_EQ(model.storeFolder(), q(open.string()));

        const fs::path absent = backup.fixture.home.path() / "Restored";
        const fs::path empty = backup.fixture.home.path() / "Empty";
        fs::create_directories(empty);
        // A target that isn't there and one that is there but empty are both tried, since a failed
        // restore has to leave each as it found it.
        for (const fs::path& target : {absent, empty}) {
            SCOPED_TRACE(target.filename().string());
            const auto sentence = model.storeCare().restore(found, c.snapshot, target, {});
            ASSERT_TRUE(sentence.has_value());
            EXPECT_FALSE(sentence->isEmpty());
            // Damage must not be told as a key problem, which would send the user looking for a
            // recovery key that can't help.
            EXPECT_FALSE(sentence->contains(QStringLiteral("recovery key")))
                << sentence->toStdString();
            EXPECT_TRUE(emptyOrAbsent(target));
            EXPECT_EQ(model.storeFolder(), q(open.string()));
        }
        // Stricter than emptyOrAbsent, which would accept a new empty folder at the absent target
        // or the loss of the empty one.
        EXPECT_FALSE(fs::exists(absent));
        EXPECT_TRUE(fs::is_directory(empty));
    }
}

TEST(RestoreOperations, TheSheetStartsOnTheOpenStoresOwnCopyOnly) {
    TwoSnapshots backup;
    ModelFixture& fixture = backup.fixture;
    AppModel model(fixture.services());
    const fs::path other = fixture.makeStore("Other");
    model.open(other);
    EXPECT_EQ(model.storeCare().backupOfOpenStore(), std::nullopt) << "no backup folder set";

    // A folder that holds another store's copy only.
    auto settings = model.settings();
    settings.backupFolder = backup.backups.string();
    model.saveSettings(settings);
    // Shows that a destination is set by now, so the missing result below comes from the store not
    // matching and not from a missing folder.
    ASSERT_TRUE(model.storeCare().backupDestination().has_value());
    EXPECT_EQ(model.storeCare().backupOfOpenStore(), std::nullopt);

    // Its own copy, beside the other store's.
    BackupCopy(*model.store()).run(backup.backups, false, fixedNow());
    const auto own = model.storeCare().backupOfOpenStore();
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->storeID, model.store()->storeID());
    // The folder also holds two snapshots of the other store; a count of 1 shows that they aren't
    // mixed in.
    EXPECT_EQ(own->snapshots.size(), 1u);
}

TEST(StorageSettings, TheCadenceIsSavedAtOnceWithoutABackupFolder) {
    ModelFixture fixture;
    const fs::path folder = fixture.makeStore("Books");
    AppModel model(fixture.services());
    model.storeCare().setBackupCadence("manual"); // no store: nothing to save into
    EXPECT_EQ(model.settings().backupCadence, "daily");

    model.open(folder);
    ASSERT_FALSE(model.storeCare().backupDestination().has_value());
    EXPECT_EQ(model.settings().backupCadence, "daily");
    model.storeCare().setBackupCadence("manual");
    EXPECT_EQ(model.settings().backupCadence, "manual");
    // Reads the row itself, so the test proves that the cadence reached the database and not just
    // the model's settings. The column holds JSON, hence the search for the word instead of a
    // comparison.
    const auto stored = model.store()->writer().read([](Connection& db) {
        return db.fetchValue<std::string>(
            "SELECT value_json FROM setting WHERE key = 'backup.cadence'");
    });
    ASSERT_TRUE(stored.has_value());
    EXPECT_NE(stored->find("manual"), std::string::npos) << *stored;
}

TEST(StorageSettings, ARestoreGoesIntoItsOwnFolder) {
    ModelFixture fixture;
    AppModel model(fixture.services());
    EXPECT_EQ(model.storeCare().defaultRestoreTarget(), fixture.home.path() / "Restored store");
    // The chosen place is the parent: the store gets a named folder inside it, so its files aren't
    // laid loose in the root of a disk.
    EXPECT_EQ(StoreCareFacet::restoreTargetIn("/media/disk"),
              fs::path("/media/disk/Rizozazez Zudur Store"));
}

} // namespace storage_operations_test
} // namespace rz
