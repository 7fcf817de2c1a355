#pragma once

#include "model/AppServices.h"
#include "notify/ModelNotices.h"

#include <QDBusConnection>
#include <QObject>
#include <QUndoStack>
#include <memory>

namespace rz {

class AppEntry;
class AppLock;
class AppModel;
class Authenticator;
class Badge;
class MenuActions;
class Notifier;
class NotificationCenter;
class SessionEvents;
class TrayItem;

// The store routines of the program: the model's notices and the launcher
// badge, and the tray item redrawn from the review queue.
class ShellRoutines final : public NoticeRoutines {
public:
    ShellRoutines(ModelNotices& notices, Badge* badge) : NoticeRoutines(notices, badge) {}
    void updateMenuBar(AppModel& model) override;
    // The model's own folder watchers, scans and timers.
    void startWatching(AppModel& model) override;
    void stopWatching(AppModel& model) override;
    // The store's rates are downloaded now and every six hours.
    void scheduleRates(AppModel& model) override;
    void setTray(TrayItem* tray) { tray_ = tray; }

private:
    TrayItem* tray_ = nullptr;
};

// Everything the program runs besides its windows, made in order around the
// one model and wired together: the notifier and its desktop delivery, the
// model's notices and the badge, the tray item, the app lock with the
// session's events, the window hooks and the undo stack. Lives on the main
// thread for the life of the program.
class Program final : public QObject {
    Q_OBJECT
public:
    struct Setup {
        // The model's services; their routines and idle time are replaced.
        AppServices services;
        std::shared_ptr<NotificationCenter> center;
        std::shared_ptr<Authenticator> authenticator;
        // Session events of the desktop (screen lock, sleep); may be absent.
        SessionEvents* events = nullptr;
        // The bus the badge speaks on; none leaves the badge out.
        std::optional<QDBusConnection> badgeBus;
        // Whether notifications show (the program runs installed).
        bool installed = false;
        // Whether the tray host runs; empty asks the desktop.
        std::function<bool()> trayHost;
    };

    // This computer's real services over the session and system buses.
    static Setup standardSetup();

    explicit Program(Setup setup, QObject* parent = nullptr);
    ~Program() override;

    AppModel& model() { return *model_; }
    Notifier& notifier() { return *notifier_; }
    TrayItem& tray() { return *tray_; }
    AppLock& lock();
    QUndoStack& undoStack() { return undoStack_; }

    // Connects the entry's and the menus' hooks to the parts: the notifier's
    // attach step, the menu-bar setting, the lock, the update check.
    void connect(AppEntry& entry, MenuActions& menus);

Q_SIGNALS:
    // The model asks for the main window to be opened or raised.
    void mainWindowWanted();

private:
    std::shared_ptr<ShellRoutines> routines_;
    std::unique_ptr<Notifier> notifier_;
    std::unique_ptr<Badge> badge_;
    std::unique_ptr<ModelNotices> notices_;
    std::unique_ptr<AppModel> model_;
    std::unique_ptr<TrayItem> tray_;
    QUndoStack undoStack_;
};

} // namespace rz
