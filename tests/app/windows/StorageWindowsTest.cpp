#include "ProgramWindows.h"
#include "Settings/StoragePresenters.h"
#include "StoreCare/StoreCareFacet.h"
#include "app/support/RestoreBackups.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"
#include "theme/ThemeStore.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

namespace rz {
namespace main_window_screenshots_test {

namespace {

namespace fs = std::filesystem;

// What the backup copy of the sample has been through.
enum class BackupState { neverRun, running, lastOK, failed };

struct StorageShot {
    BackupState state;
    Skin skin;
    AppearanceChoice appearance;
    UILanguage language;
    const char* name;
};

// The sample's backup folder, holding a copy made three hours before the
// sample's day.
fs::path sampleBackups() {
    static std::optional<fs::path> made;
    if (!made) {
        const fs::path folder = windows->sample->folder.path() / "Storage backups";
        fs::create_directories(folder);
        BackupCopy(windows->sample->store())
            .run(folder, false, windows->sample->clock->now() - std::chrono::hours(3));
        made = folder;
    }
    return *made;
}

void useBackupFolder(AppModel& model, const std::string& folder) {
    auto settings = model.settings();
    settings.backupFolder = folder;
    model.saveSettings(settings);
}

void arrange(AppModel& model, BackupState state) {
    model.storeCare().setBackupRunning(false);
    model.storeCare().setBackupMessage({});
    StoreCareFacet::backupFailed = false;
    useBackupFolder(model,
                    state == BackupState::neverRun ? std::string() : sampleBackups().string());
    // The pane reads the folder's state as it is made, before this: the
    // folder set here is read again, that read alone shown.
    model.storeCare().refreshBackupStatus();
    if (state == BackupState::running) {
        model.storeCare().setBackupRunning(true);
        model.storeCare().setBackupMessage(QString::fromStdString(L("Backing up…")));
    } else if (state == BackupState::failed) {
        StoreCareFacet::backupFailed = true;
        model.storeCare().setBackupMessage(
            QString::fromStdString(L("The backup copy could not be made.")));
    }
}

} // namespace

// The storage pane of the settings window: no backup copy yet, a copy
// running, the last one three hours ago and a failed one, in both skins,
// light and dark, English, French and Arabic.
TEST(StorageWindows, TheStoragePaneFollowsTheBackupCopy) {
    ASSERT_NE(mainWindow(), nullptr);
    AppModel& model = windows->sample->model;
    const auto putBack = qScopeGuard([&] { arrange(model, BackupState::neverRun); });

    const auto light = AppearanceChoice::light;
    const auto dark = AppearanceChoice::dark;
    for (const StorageShot& shot : {
             StorageShot{BackupState::neverRun, Skin::paper, light, UILanguage::en,
                         "storage-never-paper-light"},
             StorageShot{BackupState::running, Skin::glass, dark, UILanguage::en,
                         "storage-running-glass-dark"},
             StorageShot{BackupState::lastOK, Skin::glass, light, UILanguage::en,
                         "storage-ok-glass-light"},
             StorageShot{BackupState::failed, Skin::paper, dark, UILanguage::en,
                         "storage-failed-paper-dark"},
             StorageShot{BackupState::lastOK, Skin::paper, light, UILanguage::fr,
                         "storage-ok-paper-light-french"},
             StorageShot{BackupState::failed, Skin::glass, light, UILanguage::ar,
                         "storage-failed-glass-light-arabic"},
             StorageShot{BackupState::neverRun, Skin::paper, dark, UILanguage::ar,
                         "storage-never-paper-dark-arabic"},
         }) {
        shootSettings(
            {{shot.skin, shot.appearance, shot.language, shot.name}}, QStringLiteral("storage"),
            QSize(760, 940), [&](QQuickWindow* settings, QQuickItem* frame) {
                // In the picture's language: the backup's report is worded now.
                arrange(model, shot.state);
                settle(settings);
                QQuickItem* pane = drawnItem(frame, QStringLiteral("storagePane"));
                ASSERT_NE(pane, nullptr);
                // The size and the backup folder's state are read in the background.
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] {
                        return model.storeCare().storeSize() != 0 &&
                               (shot.state == BackupState::neverRun) !=
                                   model.storeCare().backupStatus().has_value();
                    },
                    20'000))
                    << shot.name << ": size " << model.storeCare().storeSize() << ", status "
                    << model.storeCare().backupStatus().has_value();
                settle(settings);
                auto* storage =
                    qobject_cast<StoragePaneModel*>(pane->property("storage").value<QObject*>());
                ASSERT_NE(storage, nullptr);
                EXPECT_EQ(storage->canBackUp(),
                          shot.state != BackupState::neverRun && shot.state != BackupState::running)
                    << shot.name;
                EXPECT_EQ(storage->statusFailed(), shot.state == BackupState::failed) << shot.name;
            });
    }
}

// The restore sheet in the main window: looking for a backup, a backup of
// another computer's store with its older snapshot chosen, and refusing it
// without the recovery words.
TEST(StorageWindows, TheRestoreSheetLooksChoosesAndRefuses) {
    ASSERT_NE(mainWindow(), nullptr);
    AppModel& model = windows->sample->model;
    const QString foreign = QString::fromStdString(
        restore_backups::foreignBackup(windows->sample->folder.path() / "Restore windows",
                                       windows->sample->clock->now())
            .string());
    enum class Step { looking, chosen, refused };
    // The step of each picture below, in order.
    const std::vector<Step> steps = {Step::looking, Step::chosen,  Step::refused,
                                     Step::chosen,  Step::refused, Step::looking};
    std::size_t next = 0;
    const auto light = AppearanceChoice::light;
    const auto dark = AppearanceChoice::dark;
    shootEach(
        {
            {Skin::paper, light, UILanguage::en, "restore-looking-paper-light"},
            {Skin::glass, dark, UILanguage::en, "restore-chosen-glass-dark"},
            {Skin::glass, light, UILanguage::en, "restore-refused-glass-light"},
            {Skin::paper, light, UILanguage::fr, "restore-chosen-paper-light-french"},
            {Skin::paper, dark, UILanguage::ar, "restore-refused-paper-dark-arabic"},
            {Skin::glass, light, UILanguage::ar, "restore-looking-glass-light-arabic"},
        },
        [&](QQuickWindow* window) {
            ASSERT_LT(next, steps.size());
            const Step step = steps[next++];
            // Each picture starts from a new sheet, as each opening does.
            model.storeCare().setRestoring(false);
            settle(window);
            model.storeCare().setRestoring(true);
            settle(window);
            QQuickItem* sheet = drawnItem(window->contentItem(), QStringLiteral("restoreSheet"));
            ASSERT_NE(sheet, nullptr);
            auto* form = qobject_cast<RestoreForm*>(sheet->property("form").value<QObject*>());
            ASSERT_NE(form, nullptr);
            if (step != Step::looking) {
                form->chooseFolder(foreign);
                ASSERT_TRUE(form->chosen());
                form->setSnapshot(
                    form->snapshots()[1].toMap().value(QStringLiteral("value")).toString());
            }
            if (step == Step::refused) {
                EXPECT_FALSE(form->run());
                EXPECT_FALSE(form->problem().isEmpty());
            }
            settle(window);
        },
        [&] { model.storeCare().setRestoring(false); });
    EXPECT_EQ(next, steps.size());
    EXPECT_EQ(model.storeFolder(),
              QString::fromStdString(windows->sample->store().folder()->string()));
}

} // namespace main_window_screenshots_test
} // namespace rz
