/*
 * Sets the causes of the storage warnings and the verify report by hand on the model's storeCare
 * facet, then checks and photographs what the main window draws from them. The tests go through
 * shootStorage, which opens the review section, runs the test's own arranging function and lets
 * the window settle. That function changes the model, settles once itself and only then looks up
 * the drawn items. No backup or store check is run here, so the pictures don't depend on the state
 * of the machine's disk.
 */
#include "ProgramWindows.h"
#include "StoreCare/StoreCareFacet.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"
#include "theme/ThemeStore.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

// The storage banner's warnings over the main window, and the verify-store
// sheet with a clean report and with problems to deal with.
namespace rz {
namespace main_window_screenshots_test {

namespace {

using BackupProblem = Notices::BackupProblem;

// Shoots the main window with the banner's causes set by `arrange`; puts the
// model's backup state, the disk answer, the report and the settings back.
void shootStorage(std::initializer_list<WindowShot> shots,
                  const std::function<void(AppModel&, QQuickWindow*)>& arrange) {
    AppModel& model = windows->sample->model;
    // The disk answer and the settings are read before any picture, because their earlier values
    // must come back; the report and the backup health are simply emptied afterwards.
    const bool unencrypted = model.storeCare().storeDiskUnencrypted();
    const AppSettings settings = model.settings();
    shootEach(
        shots,
        [&](QQuickWindow* window) {
            model.go(Section::review);
            arrange(model, window);
            settle(window);
        },
        [&] {
            model.storeCare().setVerifyReport(std::nullopt);
            model.storeCare().setBackupHealth(std::nullopt);
            model.storeCare().setStoreDiskUnencrypted(unencrypted);
            model.setSettings(settings);
        });
}

// A made-up report with one problem of each of four kinds. The first two name a stored file and
// its document's id; the gap names a period, "2026-09", in place of a path, and like the orphan it
// has no document to name.
StoreCheck::Report problemsReport() {
    using Kind = StoreCheck::Problem::Kind;
    StoreCheck::Report report;
    report.originalsOK = 1204;
    report.derivedOK = 3;
    report.closedPeriods = 9;
    report.bundlesOK = 2;
    report.searchIndex = "Damaged: rebuild it in Settings › Advanced";
    report.problems = {
        {Kind::missing, "originals/2026/0190a000-7000-8000-000000000001.pdf",
         "0190a000-7000-8000-000000000001", "The original is missing"},
        {Kind::mismatch, "originals/2026/0190a000-7000-8000-000000000002.pdf",
         "0190a000-7000-8000-000000000002", "The original doesn't match its checksum"},
        {Kind::gap, "2026-09", std::nullopt, "A closed period's ledger numbers have a gap"},
        {Kind::orphan, "originals/2025/left-over.bin", std::nullopt,
         "A file no document points to"},
    };
    report.seconds = 14.27;
    return report;
}

} // namespace

TEST(StorageSheetsWindows, TheBackupWarningTheDiskWarningAndBoth) {
    ASSERT_NE(mainWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow()));
    const auto staleBackup = [](AppModel& model, QQuickWindow* window) {
        // Turned off explicitly, or the answer for the disk the test runs on could add the other
        // warning to the picture.
        model.storeCare().setStoreDiskUnencrypted(false);
        model.storeCare().setBackupHealth(
            BackupProblem{BackupProblem::Case::stale, std::nullopt, 9});
        // The warning follows the model's change only once the window has settled; looked up
        // sooner, it might not be there yet.
        settle(window);
        QQuickItem* warning = drawnItem(window->contentItem(), QStringLiteral("backupWarning"));
        ASSERT_NE(warning, nullptr);
        EXPECT_TRUE(warning->isVisible());
        EXPECT_TRUE(drawnItem(warning, QStringLiteral("backUpNow"))->isVisible());
    };
    shootStorage({{Skin::paper, AppearanceChoice::light, UILanguage::en, "storage-backup-paper-light"},
                  {Skin::glass, AppearanceChoice::dark, UILanguage::fr,
                   "storage-backup-glass-dark-french"},
                  {Skin::paper, AppearanceChoice::dark, UILanguage::ar,
                   "storage-backup-paper-dark-arabic"}},
                 staleBackup);
    shootStorage(
        {{Skin::glass, AppearanceChoice::light, UILanguage::en, "storage-disk-glass-light"},
         {Skin::paper, AppearanceChoice::light, UILanguage::ar, "storage-disk-paper-light-arabic"}},
        [](AppModel& model, QQuickWindow* window) {
            // The other way round from the stale backup: the backup's cause is cleared, so that
            // the disk warning stands alone.
            model.storeCare().setBackupHealth(std::nullopt);
            model.storeCare().setStoreDiskUnencrypted(true);
            settle(window);
            QQuickItem* warning = drawnItem(window->contentItem(), QStringLiteral("diskWarning"));
            ASSERT_NE(warning, nullptr);
            EXPECT_TRUE(warning->isVisible());
        });
    shootStorage(
        {{Skin::paper, AppearanceChoice::dark, UILanguage::en, "storage-both-paper-dark"},
         {Skin::glass, AppearanceChoice::light, UILanguage::ar, "storage-both-glass-light-arabic"}},
        [](AppModel& model, QQuickWindow* window) {
            // The message giving the reason is set before the health turns to failed, so both are
            // in place when the window settles.
            model.storeCare().setBackupMessage(QStringLiteral("The disk is full."));
            model.storeCare().setBackupHealth(
                BackupProblem{BackupProblem::Case::failed, std::nullopt, 0});
            model.storeCare().setStoreDiskUnencrypted(true);
            settle(window);
            // Their tops are compared in scene coordinates, since the two items may have different
            // parents. There y grows downward, so the smaller value is the upper warning.
            QQuickItem* backup = drawnItem(window->contentItem(), QStringLiteral("backupWarning"));
            QQuickItem* disk = drawnItem(window->contentItem(), QStringLiteral("diskWarning"));
            ASSERT_NE(backup, nullptr);
            ASSERT_NE(disk, nullptr);
            // Two warnings, the backup one on top; only a stale
            // backup offers to back up now.
            EXPECT_LT(backup->mapToScene({0, 0}).y(), disk->mapToScene({0, 0}).y());
            EXPECT_FALSE(drawnItem(backup, QStringLiteral("backUpNow"))->isVisible());
        });
}

TEST(StorageSheetsWindows, TheVerifySheetAllPassedAndWithProblemsToLookAt) {
    ASSERT_NE(mainWindow(), nullptr);
    shootStorage({{Skin::paper, AppearanceChoice::light, UILanguage::en, "verify-store-clean-paper-light"},
                  {Skin::glass, AppearanceChoice::dark, UILanguage::ar,
                   "verify-store-clean-glass-dark-arabic"}},
                 [](AppModel& model, QQuickWindow* window) {
                     // Only the counts and the time are filled in. The list of problems stays
                     // empty, which is what makes this report a clean one.
                     StoreCheck::Report clean;
                     clean.originalsOK = 1204;
                     clean.closedPeriods = 9;
                     clean.seconds = 2.34;
                     model.storeCare().setVerifyReport(clean);
                     // No click opens the sheet: setting a report is enough for it to be drawn,
                     // and shootStorage closes it by emptying the report.
                     settle(window);
                     ASSERT_NE(drawnItem(window->contentItem(), QStringLiteral("verifyStoreSheet")),
                               nullptr);
                 });
    shootStorage({{Skin::glass, AppearanceChoice::light, UILanguage::en,
                   "verify-store-problems-glass-light"},
                  {Skin::paper, AppearanceChoice::dark, UILanguage::fr,
                   "verify-store-problems-paper-dark-french"},
                  {Skin::paper, AppearanceChoice::light, UILanguage::ar,
                   "verify-store-problems-paper-light-arabic"}},
                 [](AppModel& model, QQuickWindow* window) {
                     // A changed copy of the settings is set, and shootStorage puts back the ones
                     // it saved. The folder is in place before the report brings up the sheet.
                     auto settings = model.settings();
                     settings.backupFolder = "/media/backup/Rizozazez Zudur Backup";
                     model.setSettings(settings);
                     model.storeCare().setVerifyReport(problemsReport());
                     settle(window);
                     QQuickItem* sheet =
                         drawnItem(window->contentItem(), QStringLiteral("verifyStoreSheet"));
                     ASSERT_NE(sheet, nullptr);
                     // With problems in the report the repair button has to be visible.
                     EXPECT_TRUE(drawnItem(sheet, QStringLiteral("verifyRepair"))->isVisible());
                     // The long folder path and the problem texts have to fit inside the sheet:
                     // they may not push it wider than 620 in any of the three languages.
                     EXPECT_LE(sheet->width(), 620);
                 });
}

} // namespace main_window_screenshots_test
} // namespace rz
