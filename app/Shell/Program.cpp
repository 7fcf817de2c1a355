#include "Shell/Program.h"

#include "AppLock/AppLock.h"
#include "AppLock/Authenticator.h"
#include "AppLock/SessionEvents.h"
#include "Documents/DocumentsFacet.h"
#include "Email/EmailFacet.h"
#include "Intake/IntakeFacet.h"
#include "Settings/SettingsFacet.h"
#include "Shell/AppEntry.h"
#include "Shell/MenuActions.h"
#include "Shell/NotificationsPane.h"
#include "Shell/OverlayHooks.h"
#include "model/AppModel.h"
#include "model/RatesFacet.h"
#include "model/SessionState.h"
#include "notify/Badge.h"
#include "notify/NotificationFreedesktop.h"
#include "notify/NotificationResponses.h"
#include "notify/Notifier.h"
#include "notify/NotifierAppBundle.h"
#include "notify/NotifierTimers.h"
#include "tray/TrayItem.h"
#include "updates/Updates.h"

#include <QGuiApplication>

namespace rz {

void ShellRoutines::updateMenuBar(AppModel&) {
    if (tray_)
        tray_->update();
}

void ShellRoutines::startWatching(AppModel& model) {
    model.intake().startWatching();
}

void ShellRoutines::stopWatching(AppModel& model) {
    model.intake().stopFolderWatchers();
}

void ShellRoutines::scheduleRates(AppModel& model) {
    model.rates().scheduleRates();
}

Program::Setup Program::standardSetup() {
    Setup setup;
    setup.services = AppServices::standard();
    setup.center = std::make_shared<FreedesktopNotificationCenter>(QDBusConnection::sessionBus());
    setup.authenticator = std::make_shared<PamAuthenticator>();
    setup.events =
        new DbusSessionEvents(QDBusConnection::systemBus(), QDBusConnection::sessionBus());
    setup.badgeBus = QDBusConnection::sessionBus();
    setup.installed = AppBundle::isBundled();
    return setup;
}

Program::Program(Setup setup, QObject* parent) : QObject(parent) {
    AppServices services = std::move(setup.services);
    if (!services.idle)
        services.idle = std::make_shared<SessionIdleTime>(services.clock);

    notifier_ = std::make_unique<Notifier>(
        setup.center, std::make_shared<QtNotifierTimers>(services.clock), setup.installed);
    if (setup.badgeBus)
        badge_ = std::make_unique<Badge>(*setup.badgeBus);
    Notifier* notifier = notifier_.get();
    NotificationsPanePresenter::notifier = notifier;
    notices_ =
        std::make_unique<ModelNotices>(*notifier_, setup.installed, [notifier](const QString& id) {
            notifier->withdrawNotice(id);
        });
    routines_ = std::make_shared<ShellRoutines>(*notices_, badge_.get());
    services.routines = routines_;

    // The lock comes before the model, so that a store opened at launch is
    // already behind the lock screen when the lock is on.
    auto lock = std::make_unique<AppLock>(services.preferences, setup.authenticator, services.idle);
    if (setup.events) {
        setup.events->setParent(this);
        lock->watch(*setup.events);
        QObject::connect(setup.events, &SessionEvents::screenLocked, notifier_.get(),
                         [notifier] { notifier->setScreenLocked(true); });
        QObject::connect(setup.events, &SessionEvents::screenUnlocked, notifier_.get(),
                         [notifier] { notifier->setScreenLocked(false); });
    }
    AppLock::installShared(std::move(lock));
    notifier_->appLocked = [] { return AppLock::shared().locked(); };
    QObject::connect(&AppLock::shared(), &AppLock::unlocked, notifier_.get(),
                     &Notifier::releaseHeld);

    model_ = std::make_unique<AppModel>(std::move(services));
    tray_ = std::make_unique<TrayItem>(*model_, setup.trayHost);
    // The tray's "Sync now" has resumed a pause already; now everything syncs.
    QObject::connect(tray_.get(), &TrayItem::syncRequested, &model_->intake(),
                     &IntakeFacet::syncAll);
    routines_->setTray(tray_.get());

    notifier_->actions.switchBusiness = [](AppModel& model, const QString& id) {
        model.switchBusiness(id);
    };
    notifier_->actions.remind = [](AppModel& model, const InvoiceItem& item) {
        model.emails().remind(item);
    };
    model_->undoManager = &undoStack_;
    OverlayHooks::shared().setUndoStack(&undoStack_);
    QObject::connect(&OverlayHooks::shared(), &OverlayHooks::openMainWindowRequested, this,
                     &Program::mainWindowWanted);
    model_->openMainWindow = [this] { Q_EMIT mainWindowWanted(); };
}

Program::~Program() {
    routines_->setTray(nullptr);
    NotificationsPanePresenter::notifier = nullptr;
    // Whatever still reads the shared lock after the program goes gets none.
    AppLock::installShared(nullptr);
}

AppLock& Program::lock() {
    return AppLock::shared();
}

void Program::connect(AppEntry& entry, MenuActions& menus) {
    entry.attachNotifier = [this] { notifier_->attach(*model_); };
    entry.applyMenuBarSetting = [this] {
        tray_->applyMenuBarSetting();
        // With the tray item the program keeps running when its windows are
        // closed, and the item brings them back; without it, closing the
        // last window quits.
        QGuiApplication::setQuitOnLastWindowClosed(!tray_->installed());
    };
    AppLock& lock = AppLock::shared();
    const auto followLock = [&entry, &menus, &lock] {
        entry.setLocked(lock.locked());
        menus.setLocked(lock.locked());
        menus.setLockRequired(lock.requireAuth());
    };
    followLock();
    QObject::connect(&lock, &AppLock::lockedChanged, &entry, followLock);
    QObject::connect(&lock, &AppLock::requireAuthChanged, &entry, followLock);
    menus.setUndoStack(&undoStack_);
    menus.setHook(MenuCommand::lock, [] { AppLock::shared().lock(); });
    menus.setHook(MenuCommand::addDocument, [this] { model_->intake().chooseDocuments(); });
    menus.setHook(MenuCommand::watchFolder, [this] { model_->intake().chooseFolderToWatch(); });
    menus.setHook(MenuCommand::emailDocument, [this] { model_->documents().emailSelection(); });
    menus.setHook(MenuCommand::contactSupport, [this] { model_->settingsPane().contactSupport(); });

    Updates& updates = Updates::shared();
    menus.setCanCheckForUpdates(updates.canCheck());
    QObject::connect(&updates, &Updates::canCheckChanged, &menus,
                     [&menus, &updates] { menus.setCanCheckForUpdates(updates.canCheck()); });
    menus.setHook(MenuCommand::checkForUpdates, [] { Updates::shared().checkNow(); });
    // Only an installed program checks by itself: elsewhere the network
    // pane's switch that turns it off is not offered.
    if (AppBundle::isBundled())
        updates.startAutomaticChecks();

    QObject::connect(tray_.get(), &TrayItem::settingsRequested, &entry,
                     [&entry] { entry.openSettingsWindow(); });
    SettingsRoute::shared().showSettingsWindow = [&entry] { entry.openSettingsWindow(); };
    notifier_->actions.bringMainWindowForward = [this](AppModel&) { Q_EMIT mainWindowWanted(); };
}

} // namespace rz
