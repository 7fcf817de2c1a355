/*
 * Checks the words and states that the storage settings show, first through plain formatting
 * functions, then through StoragePaneModel and RestoreForm attached to a real AppModel. The
 * formatting tests run tables of cases and pass in the current time where an age is shown, so the
 * real clock plays no part. The interface language is shared state, so a test installs one through
 * a scoped object before it formats. A backup runs on after backUpNow() returns, so the pane test
 * waits for the model's store care to finish before it reads the outcome. A restore instead
 * reports success or refusal through the result of run().
 */
#include "Settings/StoragePresenters.h"

#include "StoreCare/StoreCareFacet.h"
#include "app/model/AppModelFixture.h"
#include "core/Localized.h"
#include "store/BackupCopy.h"

#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

namespace rz {
namespace storage_presenters_test {

using namespace app_testing;
namespace fs = std::filesystem;

// The expected texts hold accents, Arabic and no-break spaces, so they must be decoded as UTF-8 to
// match what the presenters return.
QString u(const char* text) {
    return QString::fromUtf8(text);
}

// Sets the interface language for a scope. The destructor clears the locale instead of bringing an
// earlier one back, so two instances in one scope don't nest: the later one simply takes over
// until the scope ends.
class InLanguage {
public:
    explicit InLanguage(const char* code) {
        // The lambda owns a copy of the code, so the language stays readable whatever happens to
        // the caller's pointer.
        Interface::setLocale([language = std::string(code)] { return language; });
    }
    ~InLanguage() { Interface::setLocale(nullptr); }
};

TEST(StorageTexts, FileSizesAreWrittenInDecimalUnits) {
    struct Case {
        const char* language;
        std::int64_t bytes;
        const char* expected;
    };
    // Units step by 1000, not 1024, and the decimals depend on the size: 12'345 bytes read "12
    // KB", 1'234'567'890 read "1.23 GB", and 1'200'000'000 drop the trailing zero to read "1.2
    // GB". Zero is a word followed by KB, not "0 bytes". The language decides the unit names and
    // the decimal sign.
    for (const Case& c : {
             Case{"en", 0, "Zero KB"},
             Case{"en", 512, "512 bytes"},
             Case{"en", 12'345, "12 KB"},
             Case{"en", 3'400'000, "3.4 MB"},
             Case{"en", 3'000'000, "3 MB"},
             Case{"en", 1'200'000'000, "1.2 GB"},
             Case{"en", 1'234'567'890, "1.23 GB"},
             Case{"fr", 0, "Zéro Ko"},
             Case{"fr", 1'200'000'000, "1,2 Go"},
             Case{"fr", 3'400'000, "3,4 Mo"},
             Case{"ar", 1'200'000'000, "1,2 غيغابايت"},
             Case{"ar", 12'345, "12 كيلوبايت"},
         }) {
        InLanguage language(c.language);
        EXPECT_EQ(shownFileSize(c.bytes), u(c.expected)) << c.language << " " << c.bytes;
    }
    InLanguage english("en");
    EXPECT_EQ(storeSizeLine(1'200'000'000, 1234), u("1.2 GB · 1,234 documents"));
    EXPECT_EQ(storeSizeLine(0, 0), u("Zero KB · 0 documents"));
    // Takes over from the English instance above for the rest of the test.
    InLanguage french("fr");
    EXPECT_EQ(storeSizeLine(2'000, 1), u("2 Ko · 1 document"));
    // French groups thousands with a no-break space, so the count can't be split at the end of a
    // line; a plain space here would fail the comparison.
    EXPECT_EQ(storeSizeLine(2'000, 1234), u("2 Ko · 1\u00A0234 documents"));
}

TEST(StorageTexts, TheLastBackupLineSaysWhatIsKnown) {
    InLanguage english("en");
    const Instant now = fixedNow();
    // The copy's date is counted back from the same now that is passed to backupStatusLine, which
    // is what makes the age exactly "3 h ago". The last field is the size in bytes, shown as 1.2
    // GB.
    const BackupCopy::Status threeHours{now - std::chrono::hours(3), 4, 1'200'000'000};
    const BackupCopy::Status neverDated{std::nullopt, 0, 0};
    struct Case {
        const char* name;
        QString message;
        bool folderSet;
        std::optional<BackupCopy::Status> status;
        const char* expected;
    };
    // The rows go from the strongest rule to the weakest. A message from the current run hides
    // everything else; without a folder the status is ignored even when there is one; only then
    // does a dated copy give its age and size. A missing status and a status without a date read
    // the same.
    for (const Case& c : {
             Case{"this run's message first", u("Backing up…"), true, threeHours, "Backing up…"},
             Case{"no folder", {}, false, threeHours, "No backup copy yet."},
             Case{"a dated copy", {}, true, threeHours, "3 h ago · 1.2 GB"},
             Case{"no copy of this store", {}, true, std::nullopt, "Not backed up there yet."},
             Case{"an undated copy", {}, true, neverDated, "Not backed up there yet."},
         }) {
        EXPECT_EQ(backupStatusLine(c.message, c.folderSet, c.status, now), u(c.expected)) << c.name;
    }
}

TEST(StorageTexts, TheLastVerificationSaysHowLongAgo) {
    InLanguage english("en");
    const Instant now = fixedNow();
    // Builds a verification event that lies the given time before now. Its message is expected to
    // come back unchanged in front of the age.
    const auto verified = [&](std::chrono::seconds ago) {
        return EventRecord{"e",
                           "b",
                           std::nullopt,
                           now - ago,
                           EventRecord::Kind::verified,
                           "312 originals verified, 0 problems",
                           std::nullopt};
    };
    using std::chrono::seconds;
    struct Case {
        seconds ago;
        const char* expected;
    };
    // Ages are cut down to whole units, not rounded up: 61 minutes read "1 h ago", and 2 * 24 + 3
    // = 51 hours read "2 days ago". Thirty seconds are too short to count and read "just now".
    for (const Case& c :
         {Case{seconds(30), "312 originals verified, 0 problems · just now"},
          Case{seconds(61 * 60), "312 originals verified, 0 problems · 1 h ago"},
          Case{seconds((2 * 24 + 3) * 3600), "312 originals verified, 0 problems · 2 days ago"}}) {
        EXPECT_EQ(verifiedLine(verified(c.ago), now), u(c.expected));
    }
    // Without a verification the line is empty, with no placeholder text.
    EXPECT_EQ(verifiedLine(std::nullopt, now), QString());
}

TEST(StorageTexts, SnapshotsAreNamedByTheirDateOrElseTheirFile) {
    struct Case {
        const char* language;
        const char* name;
        bool newest;
        const char* label;
        const char* stamp;
    };
    // A name that ends in a date and time is written out in the language, so 0930 becomes 09:30.
    // Any other name is shown whole, extension included. The "newest" mark follows the flag passed
    // in and isn't worked out from the name, so even an undated file can carry it.
    for (const Case& c : {
             Case{"en", "vault-2026-10-31-0930.sqlite", true,
                  "31\u00A0Oct\u00A02026, 09:30 · newest", "2026-10-31-0930"},
             Case{"en", "vault-2026-10-30-2205.sqlite", false, "30\u00A0Oct\u00A02026, 22:05",
                  "2026-10-30-2205"},
             Case{"en", "vault-yesterday.sqlite", false, "vault-yesterday.sqlite", "yesterday"},
             Case{"en", "vault.sqlite", true, "vault.sqlite · newest", "vault"},
             Case{"fr", "vault.sqlite", true, "vault.sqlite · la plus récente", "vault"},
             Case{"ar", "vault.sqlite", true, "vault.sqlite · الأحدث", "vault"},
             // The day and the time stand apart by the Arabic comma.
             Case{"ar_MA@numbers=arab", "vault-2026-10-30-2205.sqlite", false,
                  "\u0663\u0660\u00A0أكتوبر\u00A0\u0662\u0660\u0662\u0666، "
                  "\u0662\u0662:\u0660\u0665",
                  "2026-10-30-2205"},
         }) {
        InLanguage language(c.language);
        EXPECT_EQ(snapshotLabel(c.name, c.newest), u(c.label)) << c.language << " " << c.name;
        // The stamp is the part after "vault-" without the extension, or the bare stem when there
        // is no dash. It isn't translated: the Arabic row still expects plain digits.
        EXPECT_EQ(snapshotStamp(c.name), u(c.stamp));
    }
}

// ---- The pane over a model ----

void waitUntil(const std::function<bool()>& done) {
    (void)QTest::qWaitFor(done, 20'000);
}

TEST(StoragePane, WithoutAStoreOrBackupFolderItOffersToChooseOne) {
    InLanguage english("en");
    ModelFixture fixture;
    AppModel model(fixture.services());
    StoragePaneModel pane;
    // The model has no store open yet, so the checks below read the pane's placeholders.
    pane.setModel(&model);
    EXPECT_EQ(pane.storePath(), u("—"));
    EXPECT_EQ(pane.sizeLine(), u("Zero KB · 0 documents"));
    EXPECT_EQ(pane.folderPath(), u("None yet"));
    EXPECT_EQ(pane.folderLink(), u("Choose…"));
    EXPECT_EQ(pane.statusLine(), u("No backup copy yet."));
    EXPECT_FALSE(pane.canBackUp());
    EXPECT_EQ(pane.verifiedLine(), QString());

    const fs::path folder = fixture.makeStore("Books", [](Store& store, const EntityRecord& e) {
        addDocument(store, e, 1, DocumentRecord::Kind::receipt, DocumentRecord::OriginKind::manual);
    });
    model.open(folder);
    // waitUntil drops its result and gives up after 20 seconds, so the check that follows is what
    // fails if the size never arrives.
    waitUntil([&] { return model.storeCare().storeSize() > 0; });
    EXPECT_GT(model.storeCare().storeSize(), 0);
    EXPECT_EQ(pane.storePath(), QString::fromStdString(folder.string()));
    // The size depends on the store's files, so only the end of the line, with the one document
    // added above, is compared.
    EXPECT_TRUE(pane.sizeLine().endsWith(u(" · 1 document"))) << pane.sizeLine().toStdString();
    // An open store isn't enough for a backup: no backup folder has been set.
    EXPECT_FALSE(pane.canBackUp());
    EXPECT_EQ(pane.cadence(), u("daily"));
    QStringList values;
    for (const QVariant& option : pane.cadenceOptions())
        values << option.toMap().value(QStringLiteral("value")).toString();
    // These are the values that get saved, not the labels, and their order is the order of the
    // options.
    EXPECT_EQ(values, QStringList({u("after_sync"), u("daily"), u("manual")}));

    pane.setCadence(u("manual"));
    EXPECT_EQ(pane.cadence(), u("manual"));
    // Loading the settings from the store again proves that the choice was saved there and not
    // just kept in the pane.
    EXPECT_EQ(AppSettings::load(*model.store()).backupCadence, "manual");
}

TEST(StoragePane, AFailedBackupIsShownInTheCheckColourUntilOneSucceeds) {
    InLanguage english("en");
    ModelFixture fixture;
    const fs::path folder = fixture.makeStore("Books");
    AppModel model(fixture.services());
    model.open(folder);
    StoragePaneModel pane;
    pane.setModel(&model);

    // A file where the backup folder should be: the copy cannot be made.
    const fs::path blocked = fixture.home.path() / "Backup";
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // backup tries to use its path as a folder.
    std::ofstream(blocked) << "not a folder";
    auto settings = model.settings();
    settings.backupFolder = blocked.string();
    model.saveSettings(settings);
    EXPECT_EQ(pane.folderLink(), u("Change…"));
    EXPECT_EQ(pane.folderPath(), QString::fromStdString(blocked.string()));
    // canBackUp() accepts a path that is in fact a file: the trouble shows up only when the backup
    // runs.
    ASSERT_TRUE(pane.canBackUp());

    pane.backUpNow();
    // No events are processed between the call and these checks, so they see the pane while the
    // backup is still under way. The button is off during that time, and the failed mark isn't set
    // before there is a result.
    EXPECT_EQ(pane.backupButton(), u("Backing up…"));
    EXPECT_EQ(pane.statusLine(), u("Backing up…"));
    EXPECT_FALSE(pane.canBackUp());
    EXPECT_FALSE(pane.statusFailed());
    waitUntil([&] { return !model.storeCare().backupRunning(); });
    EXPECT_TRUE(pane.statusFailed());
    EXPECT_NE(pane.statusLine(), u("Backing up…"));
    EXPECT_EQ(pane.backupButton(), u("Back up now"));

    // The file has to go first, because a directory can't be created where a file stands. The
    // setting keeps the same path, so the second try differs only in what is on disk.
    fs::remove(blocked);
    fs::create_directories(blocked);
    pane.backUpNow();
    waitUntil([&] { return !model.storeCare().backupRunning(); });
    EXPECT_FALSE(pane.statusFailed());
    EXPECT_TRUE(pane.statusLine().startsWith(u("Backed up just now: ")))
        << pane.statusLine().toStdString();
}

// ---- The restore sheet over a model ----

// A store with a backup copy of two snapshots, open in the model.
struct BackedUpModel {
    // The order of the members matters: backups and model are both built from fixture, so it must
    // come first. It is then also destroyed last, after the model that uses its services.
    ModelFixture fixture;
    fs::path backups = fixture.home.path() / "Backups";
    AppModel model{fixture.services()};

    BackedUpModel() {
        const fs::path folder = fixture.makeStore("Books");
        model.open(folder);
        fs::create_directories(backups);
        // Two runs dated 30 hours apart leave an older and a newest snapshot for the restore tests
        // to choose between.
        BackupCopy(*model.store()).run(backups, false, fixedNow() - std::chrono::hours(30));
        BackupCopy(*model.store()).run(backups, false, fixedNow());
        auto settings = model.settings();
        settings.backupFolder = backups.string();
        model.saveSettings(settings);
    }
};

TEST(RestoreSheet, ItOpensOnTheStoresOwnCopyWithTheNewestSnapshot) {
    InLanguage english("en");
    BackedUpModel backed;
    RestoreForm form;
    form.setModel(&backed.model);
    // Attaching the model doesn't look for a backup; appear() does that. The target folder is
    // already proposed at this point.
    EXPECT_FALSE(form.chosen());
    EXPECT_EQ(form.title(), u("Where is the backup?"));
    EXPECT_FALSE(form.canRestore());
    EXPECT_EQ(form.target(),
              QString::fromStdString((backed.fixture.home.path() / "Restored store").string()));

    form.appear();
    ASSERT_TRUE(form.chosen());
    EXPECT_EQ(form.title(), u("Restore this store"));
    EXPECT_EQ(form.chooseButton(), u("Choose another…"));
    EXPECT_EQ(form.problem(), QString());
    ASSERT_TRUE(form.showsPicker());
    const QVariantList snapshots = form.snapshots();
    ASSERT_EQ(snapshots.size(), 2);
    const QString newest = snapshots[0].toMap().value(QStringLiteral("value")).toString();
    const QString older = snapshots[1].toMap().value(QStringLiteral("value")).toString();
    // The list runs from newest to oldest, and the first entry is selected without anyone choosing
    // it.
    EXPECT_EQ(form.snapshot(), newest);
    EXPECT_TRUE(
        snapshots[0].toMap().value(QStringLiteral("label")).toString().endsWith(u(" · newest")));
    EXPECT_FALSE(
        snapshots[1].toMap().value(QStringLiteral("label")).toString().contains(u("newest")));
    // The value of an option is a snapshot name that snapshotStamp can read, so the summary can be
    // checked without knowing the date.
    EXPECT_TRUE(form.summary().endsWith(u(" · snapshot ") + snapshotStamp(newest.toStdString())))
        << form.summary().toStdString();
    EXPECT_FALSE(form.olderChosen());
    form.setSnapshot(older);
    EXPECT_TRUE(form.olderChosen());
}

TEST(RestoreSheet, AFolderWithoutABackupReturnsItToLookingWithTheReason) {
    InLanguage english("en");
    BackedUpModel backed;
    // Another store's copy beside this one's: the open store's is taken.
    const fs::path other = backed.fixture.makeStore("Other");
    // The opened store is a temporary that lives until the end of the statement, which is long
    // enough for the run to finish.
    BackupCopy(*Store::open(other, backed.fixture.keyring, store_test::computer(), fixedNow()))
        .run(backed.backups, false, fixedNow());
    // This counts backups, one for each store, and not snapshots, of which the folder now holds
    // three.
    ASSERT_EQ(StoreRestore::backupsIn(backed.backups).size(), 2u);
    RestoreForm form;
    form.setModel(&backed.model);
    form.chooseFolder(QString::fromStdString(backed.backups.string()));
    ASSERT_TRUE(form.chosen());
    // Two snapshots show that the open store's backup was taken, since the other store was copied
    // just once.
    EXPECT_EQ(form.snapshots().size(), 2);
    EXPECT_EQ(form.problem(), QString());

    const fs::path plain = backed.fixture.home.path() / "Holiday photos";
    fs::create_directories(plain);
    form.chooseFolder(QString::fromStdString(plain.string()));
    EXPECT_FALSE(form.chosen());
    // The earlier good choice is dropped along with its snapshot, so run() below has nothing to
    // restore and returns false.
    EXPECT_EQ(form.snapshot(), QString());
    EXPECT_EQ(form.problem(), u("That folder isn't a Rizozazez Zudur backup: it has no "
                                "manifest.json and database snapshot."));
    EXPECT_FALSE(form.run());
}

TEST(RestoreSheet, ARefusedRestoreKeepsTheSheetAndItsChoices) {
    InLanguage english("en");
    BackedUpModel backed;
    RestoreForm form;
    form.setModel(&backed.model);
    form.appear();
    const fs::path chosen = backed.fixture.home.path() / "Disk";
    // The folder passed in is the parent: the store gets a folder of its own name inside it.
    form.chooseTargetIn(QString::fromStdString(chosen.string()));
    const fs::path target = chosen / "Rizozazez Zudur Store";
    EXPECT_EQ(form.target(), QString::fromStdString(target.string()));
    fs::create_directories(target);
    std::ofstream(target / "notes.txt") << "mine";
    const QString older = form.snapshots()[1].toMap().value(QStringLiteral("value")).toString();
    // The older snapshot is picked on purpose. Had the refusal reset the form, the newest would be
    // selected again and the check below would notice.
    form.setSnapshot(older);

    EXPECT_FALSE(form.run());
    EXPECT_EQ(form.problem(),
              u("Restore into an empty folder, so nothing already there is overwritten."));
    EXPECT_FALSE(form.working());
    EXPECT_TRUE(form.canRestore());
    EXPECT_EQ(form.snapshot(), older);
    EXPECT_TRUE(fs::exists(target / "notes.txt"));

    // Only the file is removed. The target folder stays, so this also shows that an existing
    // folder is accepted once it is empty, with the same form and the same choices.
    fs::remove(target / "notes.txt");
    const QString before = backed.model.storeFolder();
    EXPECT_TRUE(form.run());
    EXPECT_EQ(form.problem(), QString());
    // After a successful restore the model has moved to the restored store.
    EXPECT_EQ(backed.model.storeFolder(), QString::fromStdString(target.string()));
    EXPECT_NE(backed.model.storeFolder(), before);
}

} // namespace storage_presenters_test
} // namespace rz
