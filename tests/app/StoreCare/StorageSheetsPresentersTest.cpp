/*
 * Covers two pieces of store care from plain functions up to the state objects the interface binds
 * to. The storage banner turns a backup problem and an unencrypted disk into two separate
 * warnings; the verify-store sheet turns a StoreCheck report into rows, a verdict and a problem
 * list with actions. Function tests pass values in directly, while state tests change the model's
 * storeCare() and watch the banner or sheet follow. The interface locale and
 * SettingsRoute::shared() outlive a single test, so tests that change the language restore English
 * through SpeakingIn, and the route is emptied before it is observed.
 */
#include "StoreCare/StorageBanner.h"
#include "StoreCare/StoreCareFacet.h"
#include "StoreCare/VerifyStoreState.h"
#include "app/support/ModelServices.h"
#include "core/Localized.h"
#include "core/Preferences.h"
#include "model/AppModel.h"
#include "model/Format.h"
#include "notify/NotificationResponses.h"
#include "support/DesktopLocales.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

// The storage banner's sentences and rules, and the verify-store sheet's
// rows, verdict and problem list, in the interface languages.
namespace rz {
namespace storage_sheets_test {

using model_services::servicesOver;
using Problem = Notices::BackupProblem;
using Kind = StoreCheck::Problem::Kind;

// Switches the interface language for one test.
struct SpeakingIn {
    // The code is captured by value because the locale function is called long after the
    // constructor's argument is gone.
    explicit SpeakingIn(std::string code) {
        Interface::setLocale([code] { return code; });
    }
    // Goes back to English, not to the language that was set before, so nested objects do not
    // restore each other's language. The tests without such an object expect English sentences.
    ~SpeakingIn() { Interface::setLocale([] { return std::string("en"); }); }
};

// Preferences that cannot be written, as on a full or read-only disk.
class UnwritablePreferences final : public Preferences {
public:
    std::optional<nlohmann::json> value(std::string_view) const override { return {}; }
    void setValue(std::string_view, nlohmann::json) override {
        throw PreferencesError(PreferencesError::Case::writeFailed, "preferences.json", 28);
    }
    void removeValue(std::string_view) override {}
};

// ---- Storage banner

TEST(StorageBanner, EachBackupProblemHasItsSentenceInEachLanguage) {
    const auto march4 = *LocalDate::make(2026, 3, 4);
    // Each kind of problem uses a different part of the input: unreachable needs the day, which is
    // passed to sentence separately, stale needs the number of days, and failed needs the message,
    // with a pointer to Backup in its place when the message is empty.
    const Problem unreachable{Problem::Case::unreachable, Instant{}, 0};
    const Problem stale{Problem::Case::stale, std::nullopt, 9};
    const Problem failed{Problem::Case::failed, std::nullopt, 0};
    const QString why = QStringLiteral("The disk is full.");
    const struct {
        const char* language;
        Problem problem;
        QString message;
        std::string expected;
    } cases[] = {
        {"en",
         unreachable,
         {},
         "The backup folder isn't available since 4\u00A0Mar. Rizozazez Zudur will try again; plug "
         "the disk in or choose another folder."},
        {"en", stale, {}, "Your last backup copy is 9 days old."},
        {"en", failed, why, "The backup copy failed: The disk is full."},
        {"en", failed, {}, "The backup copy failed: open Backup to see why."},
        {"fr_FR",
         unreachable,
         {},
         "Le dossier de sauvegarde n’est plus disponible depuis le 4\u00A0mars. Rizozazez Zudur "
         "réessaiera\u00A0; branchez le disque ou choisissez un autre dossier."},
        {"fr_FR", stale, {}, "Votre dernière copie de sauvegarde date de 9 jours."},
        {"fr_FR",
         failed,
         {},
         "La copie de sauvegarde a échoué\u00A0: ouvrez Sauvegarde pour en voir la raison."},
        {"ar", stale, {}, "عمر آخر نسخة احتياطية لديك 9 يومًا."},
        {"ar", failed, {}, "فشلت النسخة الاحتياطية: افتح النسخ الاحتياطي لمعرفة السبب."},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(std::string(one.language) + ": " + one.expected);
        // Lives for one pass, so each case is read in its own language and English is back before
        // the next begins.
        SpeakingIn language(one.language);
        EXPECT_EQ(storage_banner::sentence(one.problem, march4, one.message).toStdString(),
                  one.expected);
    }
    SpeakingIn arabic("ar");
    // Looks only for the day inside the Arabic sentence. Format::shortDate runs while Arabic is
    // still set, so both sides write the date the same way.
    EXPECT_NE(storage_banner::sentence(unreachable, march4, {})
                  .toStdString()
                  .find(Format::shortDate(march4)),
              std::string::npos);
}

// The two warnings are decided apart. A warning shows when its cause is present and its name is
// not in the hidden list; the permanent switch adds one more condition for the disk warning and
// leaves the backup warning alone, even when no disk warning is due.
TEST(StorageBanner, EachWarningShowsOnItsOwnUnlessHiddenOrSwitchedOff) {
    using storage_banner::Shown;
    const QStringList none;
    const QStringList backupHidden{QStringLiteral("backup")};
    const QStringList diskHidden{QStringLiteral("filevault")};
    const struct {
        const char* name;
        bool backupProblem, unencrypted, off;
        QStringList hidden;
        Shown expected;
    } cases[] = {
        {"nothing wrong", false, false, false, none, {false, false}},
        {"both problems, two warnings", true, true, false, none, {true, true}},
        {"backup hidden leaves the disk warning", true, true, false, backupHidden, {false, true}},
        {"disk hidden leaves the backup warning", true, true, false, diskHidden, {true, false}},
        {"disk switched off for good", true, true, true, none, {true, false}},
        {"switch applies to the disk warning only", true, false, true, none, {true, false}},
        {"encryption unknown counts as no warning", false, false, false, none, {false, false}},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        EXPECT_EQ(storage_banner::shown(one.backupProblem, one.unencrypted, one.off, one.hidden),
                  one.expected);
    }
}

TEST(StorageBanner, FollowsTheModelAndOnlyAStaleBackupOffersToBackUpNow) {
    AppModel model{servicesOver()};
    StorageBannerState banner;
    banner.setModel(&model);
    // The spy starts after setModel, so it counts only signals caused by the changes that follow.
    QSignalSpy changed(&banner, &StorageBannerState::changed);
    EXPECT_FALSE(banner.backupShown());
    EXPECT_FALSE(banner.diskShown());

    model.storeCare().setBackupHealth(Problem{Problem::Case::stale, std::nullopt, 8});
    // Asks for at least one signal, since the exact number for a change of health is not part of
    // the promise.
    EXPECT_GT(changed.count(), 0);
    EXPECT_TRUE(banner.backupShown());
    EXPECT_EQ(banner.backupText(), QStringLiteral("Your last backup copy is 8 days old."));
    EXPECT_TRUE(banner.offersBackUpNow());
    EXPECT_EQ(banner.backUpTitle(), QStringLiteral("Back up now"));
    // A running backup changes only the button's title here; the health stays stale until it is
    // set again.
    model.storeCare().setBackupRunning(true);
    EXPECT_EQ(banner.backUpTitle(), QStringLiteral("Backing up…"));

    // The message is in place before the health turns to failed, so the sentence can name the
    // reason at once instead of pointing to Backup.
    model.storeCare().setBackupMessage(QStringLiteral("The disk is full."));
    model.storeCare().setBackupHealth(Problem{Problem::Case::failed, std::nullopt, 0});
    EXPECT_FALSE(banner.offersBackUpNow());
    EXPECT_EQ(banner.backupText(), QStringLiteral("The backup copy failed: The disk is full."));
    model.storeCare().setBackupHealth(Problem{Problem::Case::unreachable, Instant{}, 0});
    EXPECT_FALSE(banner.offersBackUpNow());

    // Hiding one warning leaves the other; the cause going away removes it.
    model.storeCare().setStoreDiskUnencrypted(true);
    // Hiding is remembered by this banner object and not by the model, which is why a second
    // banner on the same model shows the backup warning again further down.
    banner.hide(QStringLiteral("backup"));
    EXPECT_FALSE(banner.backupShown());
    EXPECT_TRUE(banner.diskShown());
    model.storeCare().setStoreDiskUnencrypted(false);
    EXPECT_FALSE(banner.diskShown());

    // The next main content (opening, unlocking) shows it again.
    StorageBannerState next;
    next.setModel(&model);
    EXPECT_TRUE(next.backupShown());
    // With no problem left in the model the warning goes by itself, without having been hidden.
    model.storeCare().setBackupHealth(std::nullopt);
    EXPECT_FALSE(next.backupShown());
}

TEST(StorageBanner, OpenBackupAsksForTheStoragePane) {
    AppModel model{servicesOver()};
    StorageBannerState banner;
    banner.setModel(&model);
    (void)SettingsRoute::shared().take();
    // The route is shared by the whole process. It was emptied just above so that a request left
    // by an earlier test cannot be taken for this one, and the spy counts from here.
    QSignalSpy asked(&SettingsRoute::shared(), &SettingsRoute::changed);
    banner.openBackup();
    EXPECT_EQ(asked.count(), 1);
    EXPECT_EQ(SettingsRoute::shared().take(), static_cast<int>(SettingsGroup::storage));
}

// Contrasts the two ways to be rid of the disk warning. Hiding leaves the preferences untouched
// and ends with the banner object; switching off writes true under diskWarningOffKey, so another
// model reading the same preferences starts with the warning off.
TEST(StorageBanner, DontShowAgainSwitchesTheDiskWarningOffForGoodOnThisComputer) {
    const auto preferences = std::make_shared<MemoryPreferences>();
    AppModel model{servicesOver(preferences)};
    model.storeCare().setStoreDiskUnencrypted(true);
    StorageBannerState banner;
    banner.setModel(&model);
    EXPECT_TRUE(banner.diskShown());
    banner.hide(QStringLiteral("filevault"));
    EXPECT_FALSE(banner.diskShown());
    EXPECT_EQ(preferences->value(diskWarningOffKey), std::nullopt); // hiding is for this run

    // A fresh banner is needed because the first one has already hidden its warning and could not
    // show what the switch does.
    StorageBannerState again;
    again.setModel(&model);
    QSignalSpy changed(&again, &StorageBannerState::changed);
    again.switchDiskWarningOff();
    // Exactly one signal: writing the preference and dropping the warning count as a single
    // change.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(again.diskShown());
    EXPECT_EQ(preferences->value(diskWarningOffKey), nlohmann::json(true));

    // Another model over the same preferences: the next launch, another store.
    AppModel later{servicesOver(preferences)};
    later.storeCare().setStoreDiskUnencrypted(true);
    StorageBannerState laterBanner;
    laterBanner.setModel(&later);
    EXPECT_FALSE(laterBanner.diskShown());
}

// The write throws, and switchDiskWarningOff must not let that escape. The second banner shares
// only the model with the first, and these preferences read back empty, so the switch has to be
// held outside the banner object.
TEST(StorageBanner, ASwitchThatCannotBeKeptStillHoldsWhileTheProgramRuns) {
    AppModel model{servicesOver(std::make_shared<UnwritablePreferences>())};
    model.storeCare().setStoreDiskUnencrypted(true);
    StorageBannerState banner;
    banner.setModel(&model);
    banner.switchDiskWarningOff();
    EXPECT_FALSE(banner.diskShown());
    // The main content made again after unlocking.
    StorageBannerState next;
    next.setModel(&model);
    EXPECT_FALSE(next.diskShown());
}

// ---- Verify-store sheet

StoreCheck::Report reportWith(std::vector<StoreCheck::Problem> problems) {
    StoreCheck::Report report;
    report.originalsOK = 1204;
    report.derivedOK = 3;
    report.closedPeriods = 2;
    report.bundlesOK = 1;
    report.problems = std::move(problems);
    report.seconds = 2.34;
    return report;
}

// Turns the rows into standard strings, so that a whole table can be compared at once, order
// included, and a failure prints readable text.
std::vector<std::pair<std::string, std::string>>
labelsAndValues(const std::vector<verify_store::Row>& rows) {
    std::vector<std::pair<std::string, std::string>> made;
    for (const auto& row : rows)
        made.emplace_back(row.label.toStdString(), row.value.toStdString());
    return made;
}

TEST(VerifyStoreSheet, ACleanReportReadsOKEverywhere) {
    const auto report = reportWith({});
    // The duration is cut to one decimal: 2.34 seconds reads 2.3.
    EXPECT_EQ(verify_store::title(report.seconds), QStringLiteral("Verify store · 2.3 s"));
    rz::testing::expectSameBytesUnderDesktopLocales(
        [] { return verify_store::title(12.25).toStdString(); });
    EXPECT_EQ(verify_store::verdict(report), QStringLiteral("Everything checks out"));
    // All seven rows appear even when there is nothing to report, in a fixed order that the later
    // tests rely on when they pick rows by index.
    EXPECT_EQ(labelsAndValues(verify_store::rows(report)),
              (std::vector<std::pair<std::string, std::string>>{
                  {"Database", "OK"},
                  {"Search index", "OK"},
                  {"Originals", "1,204 OK"},
                  {"Signed copies", "3 OK"},
                  {"Closed periods", "2 OK"},
                  {"Bundles", "1 OK"},
                  {"Orphan files", "0"},
              }));
    for (const auto& row : verify_store::rows(report))
        EXPECT_FALSE(row.danger) << row.label.toStdString();
}

TEST(VerifyStoreSheet, RowsCountEachKindOfProblemInTheirLanguage) {
    // One report with every kind of problem, some of them twice, so that counts can be told from
    // mere presence. The unreadable file comes before the mismatch here, yet the row names the
    // mismatch first: the order of the text does not follow the order of the report.
    auto report = reportWith({
        {Kind::missing, "originals/2025/a.pdf", "d1", "The original is missing"},
        {Kind::unreadable, "originals/2025/b.pdf", "d2", "The original can't be decrypted"},
        {Kind::mismatch, "originals/2025/c.pdf", "d3", "The original doesn't match its checksum"},
        {Kind::missing, "originals/2025/e.pdf", "d5", "The original is missing"},
        {Kind::missingDerived, "derived/2025/s.pdf", "d4", "A signed copy is missing"},
        {Kind::gap, "2025-03", std::nullopt, "A closed period's ledger numbers have a gap"},
        {Kind::bundle, "exports/b.zip", std::nullopt, "A bundle differs"},
        {Kind::orphan, "originals/2024/x.bin", std::nullopt, "A file no document points to"},
        {Kind::orphan, "originals/2024/y.bin", std::nullopt, "A file no document points to"},
        {Kind::unfinishedBundle, "exports/.building-x", std::nullopt, "An unfinished bundle"},
    });
    // The database and search index are lines of text rather than counted problems; they show up
    // in their own rows and do not add to the number in the verdict.
    report.database = "Damaged: row 4 missing from index";
    report.searchIndex = "Damaged: rebuild it in Settings › Advanced";
    {
        const auto rows = verify_store::rows(report);
        EXPECT_EQ(labelsAndValues(rows),
                  (std::vector<std::pair<std::string, std::string>>{
                      {"Database", "Damaged: row 4 missing from index"},
                      {"Search index", "Damaged: rebuild it in Settings › Advanced"},
                      {"Originals", "1,204 OK · 2 missing · 1 checksum mismatch · 1 unreadable"},
                      {"Signed copies", "3 OK · 1 missing"},
                      {"Closed periods", "2 OK · 1 with a gap"},
                      {"Bundles", "1 OK · 1 changed or deleted · 1 unfinished, removed"},
                      {"Orphan files", "2"},
                  }));
        // The two damaged lines are marked as danger, while the originals row is not, although it
        // counts four problems.
        EXPECT_TRUE(rows[0].danger);
        EXPECT_TRUE(rows[1].danger);
        EXPECT_FALSE(rows[2].danger);
        // Orphans, and the unfinished bundle already removed, are no problem
        // in the summary.
        EXPECT_EQ(verify_store::verdict(report),
                  QStringLiteral("1,204 originals verified, 7 problems"));
    }
    {
        // The rows are built again inside each block, because their text is fixed in whatever
        // language is set at that moment.
        SpeakingIn french("fr_FR");
        const auto rows = verify_store::rows(report);
        // Only the word for damaged is translated; the detail after it is passed through as the
        // check wrote it.
        EXPECT_EQ(rows[0].value.toStdString(), "Endommagé\u00A0: row 4 missing from index");
        EXPECT_EQ(rows[2].label.toStdString(), "Originaux");
        EXPECT_EQ(rows[2].value.toStdString(),
                  "1\u00A0204 en ordre · 2 manquants · 1 empreinte différente · 1 illisible");
        EXPECT_EQ(rows[5].value.toStdString(),
                  "1 en ordre · 1 modifié ou supprimé · 1 inachevé, supprimé");
        EXPECT_EQ(rows[6].value.toStdString(), "2");
        EXPECT_EQ(verify_store::title(2.34).toStdString(), "Vérification du coffre · 2,3 s");
    }
    {
        SpeakingIn arabic("ar");
        const auto rows = verify_store::rows(report);
        EXPECT_EQ(rows[3].label.toStdString(), "النسخ الموقّعة");
        EXPECT_EQ(rows[3].value.toStdString(), "3 سليمة · 1 مفقودة");
        // A file count stays in plain digits.
        EXPECT_EQ(rows[6].value.toStdString(), "2");
    }
    {
        // The check's length follows the digits switch, as its counts do.
        SpeakingIn indic("ar_MA@numbers=arab");
        // Any Latin digit left in the title would mean that the seconds were formatted without
        // regard to the digits asked for.
        EXPECT_EQ(verify_store::title(2.34).toStdString().find_first_of("0123456789"),
                  std::string::npos);
    }
}

// Translation depends on the exact shape of the text: the whole value "OK", or the prefix
// "Damaged: " with its colon. "Damaged x" and "1 OK" come close but pass unchanged. The advice to
// rebuild the index is a known sentence and is translated whole, whereas an unknown detail such as
// "x" stays as it is.
TEST(VerifyStoreSheet, ShownValuesLocalizeOnlyOKAndDamaged) {
    SpeakingIn french("fr_FR");
    EXPECT_EQ(verify_store::shown("OK").toStdString(), "OK");
    EXPECT_EQ(verify_store::shown("Damaged: x").toStdString(), "Endommagé\u00A0: x");
    EXPECT_EQ(verify_store::shown("Damaged: rebuild it in Settings › Advanced").toStdString(),
              "Endommagé\u00A0: reconstruisez-le dans Réglages › Avancé");
    EXPECT_EQ(verify_store::shown("Damaged x").toStdString(), "Damaged x");
    EXPECT_EQ(verify_store::shown("1 OK").toStdString(), "1 OK");
    // Takes over from the French object, which is still alive; both are destroyed at the end of
    // the test and each sets English.
    SpeakingIn arabic("ar");
    EXPECT_EQ(verify_store::shown("OK").toStdString(), "سليم");
    EXPECT_EQ(verify_store::shown("Damaged: rebuild it in Settings › Advanced").toStdString(),
              "تالف: أعد بناءه في الإعدادات ‹ متقدم");
}

TEST(VerifyStoreSheet, EachKindOffersTheActionsThatFitIt) {
    using verify_store::Actions;
    // The three flags are independent. For a missing, mismatched or unreadable original the first
    // needs a backup and the second needs a document, so a missing file with neither offers
    // nothing. The third is set for an orphan alone, and the remaining kinds offer no action
    // whatever else is available.
    const struct {
        Kind kind;
        bool document, backup;
        Actions expected;
    } cases[] = {
        {Kind::missing, true, true, {true, true, false}},
        {Kind::mismatch, true, false, {false, true, false}},
        {Kind::unreadable, false, true, {true, false, false}},
        {Kind::missing, false, false, {false, false, false}},
        {Kind::orphan, false, true, {false, false, true}},
        {Kind::missingDerived, true, true, {}},
        {Kind::gap, false, true, {}},
        {Kind::bundle, false, true, {}},
        {Kind::unfinishedBundle, false, true, {}},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(std::string(toRaw(one.kind)) + (one.document ? " with" : " without") +
                     " document" + (one.backup ? ", backup" : ", no backup"));
        // Only the kind and the presence of a document matter to the result, so the path and the
        // text are fillers.
        const StoreCheck::Problem problem{
            one.kind, "p", one.document ? std::optional<std::string>("d") : std::nullopt, "t"};
        EXPECT_EQ(verify_store::actions(problem, one.backup), one.expected);
    }
}

TEST(VerifyStoreSheet, KeepsItsReportAndListsWhatIsStillToDealWith) {
    AppModel model{servicesOver()};
    const auto report = reportWith({
        {Kind::missing, "originals/2025/a.pdf", "d1", "The original is missing"},
        {Kind::gap, "2025-03", std::nullopt, "A closed period's ledger numbers have a gap"},
    });
    model.storeCare().setVerifyReport(report);
    // The report is already in the model when the sheet is connected, as it is when the sheet
    // opens on a finished check.
    VerifyStoreState sheet;
    sheet.setModel(&model);
    // Asks the sheet anew on each call, because the list changes as actions and reports come in; a
    // stored copy would go stale.
    const auto problems = [&] { return sheet.problems(); };
    ASSERT_EQ(problems().size(), 2);
    const auto first = problems()[0].toMap();
    // A row's id is the raw name of its kind joined directly to the path, and the actions below
    // find their row by it.
    EXPECT_EQ(first.value(QStringLiteral("id")).toString(), QStringLiteral("missingoriginals/2025/a.pdf"));
    EXPECT_EQ(first.value(QStringLiteral("detail")).toString(), QStringLiteral("originals/2025/a.pdf"));
    EXPECT_FALSE(first.value(QStringLiteral("isNote")).toBool());
    EXPECT_FALSE(first.value(QStringLiteral("repair")).toBool()); // no backup folder
    EXPECT_TRUE(first.value(QStringLiteral("markMissing")).toBool());

    // Without a store the mark cannot be made: the row stays and says so.
    sheet.markMissing(QStringLiteral("missingoriginals/2025/a.pdf"));
    ASSERT_EQ(problems().size(), 2);
    EXPECT_EQ(problems()[0].toMap().value(QStringLiteral("detail")).toString(),
              QStringLiteral("No store is open."));
    EXPECT_TRUE(problems()[0].toMap().value(QStringLiteral("isNote")).toBool());
    // A problem without that action is left alone.
    sheet.moveToTrash(QStringLiteral("gap2025-03"));
    EXPECT_EQ(problems().size(), 2);

    // The window empties the model's report as the sheet closes: the sheet
    // still shows the one it opened on.
    model.storeCare().setVerifyReport(std::nullopt);
    EXPECT_EQ(sheet.problems().size(), 2);
    EXPECT_EQ(sheet.verdict(), QStringLiteral("1,204 originals verified, 2 problems"));
    // Another check's report starts afresh.
    model.storeCare().setVerifyReport(reportWith({}));
    EXPECT_TRUE(sheet.problems().isEmpty());
    EXPECT_EQ(sheet.verdict(), QStringLiteral("Everything checks out"));
}

} // namespace storage_sheets_test
} // namespace rz
