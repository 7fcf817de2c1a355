#include "AppLock/AppLock.h"
#include "AppLock/Authenticator.h"
#include "AppLock/SessionEvents.h"
#include "Shell/AppEntry.h"
#include "Shell/MenuActions.h"
#include "Shell/Program.h"
#include "app/notify/NotifierFakes.h"
#include "model/AppModel.h"
#include "notify/Notifier.h"
#include "store/StoreTestValues.h"
#include "theme/LanguageStore.h"
#include "tray/TrayItem.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace rz {
namespace program_wiring_test {

using notifier_fakes::RecordingCenter;

Notice reviewNotice(const QString& id) {
    Notice notice;
    notice.id = id;
    notice.kind = NoticeKind::review;
    notice.title = QStringLiteral("New documents");
    return notice;
}

// The program over fakes: a recording notification centre, a scripted
// password, session events raised by hand, no badge and no tray host; the lock
// is on.
struct ProgramOverFakes {
    explicit ProgramOverFakes(bool trayHost = false) {
        preferences->setValue(AppLock::requireAuthKey, true);
        Program::Setup setup;
        setup.services.clock = std::make_shared<FixedClock>(store_test::now());
        setup.services.preferences = preferences;
        setup.services.routines = std::make_shared<StoreRoutines>();
        setup.center = center;
        setup.authenticator = std::make_shared<ScriptedAuthenticator>("correct horse");
        setup.events = events;
        setup.installed = true;
        setup.trayHost = [trayHost] { return trayHost; };
        program = std::make_unique<Program>(std::move(setup));
    }

    void unlock() const {
        AppLock& lock = program->lock();
        lock.unlock();
        EXPECT_TRUE(QTest::qWaitFor([&] { return lock.asking(); }, 20'000));
        lock.answer(QStringLiteral("correct horse"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !lock.unlocking(); }, 20'000));
    }

    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    std::shared_ptr<RecordingCenter> center = std::make_shared<RecordingCenter>();
    SessionEvents* events = new SessionEvents;
    std::unique_ptr<Program> program;
};

TEST(ProgramWiring, NoticesWaitBehindTheAppLockAndTheScreenLockAndComeOutAfterEach) {
    ProgramOverFakes fakes;
    Notifier& notifier = fakes.program->notifier();
    // As when the main window's content shows.
    notifier.attach(fakes.program->model());
    ASSERT_TRUE(fakes.program->lock().locked()) << "the lock is on, so the program opens locked";

    notifier.post({reviewNotice(QStringLiteral("review"))}, false);
    EXPECT_TRUE(fakes.center->shown.empty());
    fakes.unlock();
    EXPECT_FALSE(fakes.program->lock().locked());
    ASSERT_EQ(fakes.center->shownIDs(), (std::vector<QStringList>{{QStringLiteral("review")}}));

    // The screen locks: the next notice waits until it is unlocked.
    Q_EMIT fakes.events->screenLocked();
    EXPECT_TRUE(fakes.program->lock().locked()) << "a screen lock locks the program too";
    notifier.post({reviewNotice(QStringLiteral("source-1"))}, false);
    Q_EMIT fakes.events->screenUnlocked();
    EXPECT_EQ(fakes.center->shown.size(), 1u) << "still behind the program's own lock";
    fakes.unlock();
    EXPECT_EQ(fakes.center->shownIDs().back(), QStringList{QStringLiteral("source-1")});
}

TEST(ProgramWiring, TheEntryAndMenusFollowTheLockAndTheModelAsksForTheMainWindow) {
    ProgramOverFakes fakes;
    AppModel& model = fakes.program->model();
    LanguageStore language(std::make_shared<MemoryPreferences>(),
                           PlatformLanguages{{"en_GB"}, "GB"});
    AppEntry entry(model, language);
    MenuActions menus(model, language);
    fakes.program->connect(entry, menus);
    EXPECT_TRUE(entry.locked());
    EXPECT_FALSE(menus.enabled(QStringLiteral("openStore"))) << "menus are disabled while locked";

    fakes.unlock();
    EXPECT_FALSE(entry.locked());
    menus.run(QStringLiteral("lock"));
    EXPECT_TRUE(entry.locked()) << "the Lock command locks";

    // No tray host: closing the last window quits.
    entry.applyMenuBarSetting();
    EXPECT_TRUE(QGuiApplication::quitOnLastWindowClosed());

    QSignalSpy wanted(fakes.program.get(), &Program::mainWindowWanted);
    ASSERT_TRUE(model.openMainWindow);
    model.openMainWindow();
    EXPECT_EQ(wanted.count(), 1);
    EXPECT_EQ(model.undoManager, &fakes.program->undoStack());
}

TEST(ProgramWiring, WithATrayItemTheProgramOutlivesItsWindows) {
    ProgramOverFakes fakes(/*trayHost*/ true);
    LanguageStore language(std::make_shared<MemoryPreferences>(),
                           PlatformLanguages{{"en_GB"}, "GB"});
    AppEntry entry(fakes.program->model(), language);
    MenuActions menus(fakes.program->model(), language);
    fakes.program->connect(entry, menus);
    entry.applyMenuBarSetting();
    EXPECT_TRUE(fakes.program->tray().installed());
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
    QGuiApplication::setQuitOnLastWindowClosed(true);
}

} // namespace program_wiring_test
} // namespace rz
