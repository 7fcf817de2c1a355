#pragma once

#include "core/Instant.h"
#include "core/Preferences.h"
#include "model/Clock.h"
#include "model/SessionState.h"
#include "store/StoreCheck.h"
#include "store/ThisComputer.h"
#include "store/crypto/StoreKeyring.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace rz {

class AppModel;
class Connection;
class EmailRenderer;
class MailHandOff;
struct EntityRecord;
struct SourceRecord;

// The watch of every enabled mailbox: one task per mailbox that asks for a
// sync when new mail arrives.
class MailWatchers {
public:
    virtual ~MailWatchers() = default;
    // One watch per enabled mailbox of the model's store; none while syncing
    // is paused or when the store is opened as the accountant. Watches of
    // mailboxes gone or disabled end.
    virtual void start(AppModel& model) = 0;
    // Ends every watch.
    virtual void stop() = 0;
};

// The work that runs on an open store besides the model's own state: folder
// watchers and scans, timers (lock heartbeat, backups, exchange rates),
// income, notices, the menu-bar item and the badge. The model calls these at
// the points where a store is attached, reloaded or let go; each does
// nothing by default.
class StoreRoutines {
public:
    virtual ~StoreRoutines() = default;

    // Continues an interrupted store-key rotation in the background (by
    // default the model's own).
    virtual void resumeKeyRotation(AppModel& model);
    // Marks overdue invoices and records the payouts of approved payout
    // documents. Writes to the store: never called for a bundle copy. By
    // default the model's own refresh.
    virtual void refreshIncome(AppModel& model);
    // The same on the worker pool, then `then` on the main thread (by
    // default the model's own).
    virtual void refreshIncomeInBackground(AppModel& model, std::function<void()> then);
    // Sets the bundle options from the store's export settings. By default
    // the model's own.
    virtual void applyExportDefaults(AppModel& model);
    // Rebuilds the network gate's policy from the settings and the mailboxes
    // (by default the model's own).
    virtual void feedNetworkPolicy(AppModel& model);
    // Starts one watcher per enabled watched folder, the sync sweep and the
    // hourly overdue timer, and scans every watched folder once.
    virtual void startWatching(AppModel&) {}
    // Stops every folder watcher.
    virtual void stopWatching(AppModel&) {}
    // Starts the repeating refresh of the store lock the model holds
    // (by default the model's own heartbeat).
    virtual void startLockHeartbeat(AppModel&);
    // Starts the store care timer (by default the model's own).
    virtual void scheduleBackups(AppModel&);
    virtual void scheduleRates(AppModel&) {}
    // Stops the lock heartbeat, backup and exchange-rate timers.
    virtual void stopTimers(AppModel&);
    // A backup copy succeeded, or failed (out of reach or otherwise): by
    // default recorded in the store's notice state.
    virtual void noteBackupSuccess(AppModel&);
    virtual void noteBackupFailure(AppModel&, bool unreachable);
    virtual void notifyPeriods(AppModel&) {}
    virtual void notifyOverdue(AppModel&) {}
    virtual void notifyStaleBackup(AppModel&) {}
    // A quiet store check finished: tells the user when its report needs
    // attention.
    virtual void notifyCheckProblems(AppModel&, const StoreCheck::Report&) {}
    // Files handed in stopped short of a disk that keeps too little free:
    // tells the user how many wait.
    virtual void notifyDiskNearlyFull(AppModel&, std::int64_t /*waiting*/) {}
    // Asks in the background whether the store's disk is encrypted (by
    // default the model's own check).
    virtual void checkStoreDisk(AppModel&);
    // Takes back the notifications about an invoice that is paid now, its
    // overdue reminders among them.
    virtual void withdrawInvoiceNotices(AppModel&, const std::string& /*invoiceID*/) {}
    // Redraws the menu-bar item and the badge from the review queue.
    virtual void updateMenuBar(AppModel&) {}
    virtual void applyDockBadge(AppModel&) {}

    // Notices of new documents and mailboxes: for the intake, folder scans
    // and mailbox syncs to call. New documents entered review since `since`,
    // when that run started; a mailbox synced, or failed with `failure`.
    virtual void notifyNewForReview(AppModel&, Instant /*since*/) {}
    virtual void noteSyncSuccess(AppModel&, const SourceRecord&) {}
    virtual void noteSyncFailure(AppModel&, const SourceRecord&,
                                 const std::exception& /*failure*/) {}
};

// Folders of this user that the model opens stores in.
struct AppFolders {
    // The sample business's store.
    std::filesystem::path sampleStore;
    // Where received bundles are opened as read-only copies.
    std::filesystem::path bundleCopies;
    // The journal of what was handed in by hand and not taken in yet; none
    // keeps no journal.
    std::filesystem::path handedIn;

    // "Rizozazez/Sample store", "Rizozazez/Bundles" and "Rizozazez/Handed
    // in" in this user's application data folder.
    static AppFolders standard();
};

// Everything the model reaches outside itself. Tests hand in fakes.
struct AppServices {
    std::shared_ptr<Clock> clock;
    // This computer's preferences.
    std::shared_ptr<Preferences> preferences;
    // The older preference suite "Rizozazez", read for the last store's
    // folder when the preferences lack it; may be absent.
    std::shared_ptr<Preferences> suitePreferences;
    StoreKeyring keyring;
    ThisComputer computer;
    AppFolders folders;
    std::shared_ptr<MailWatchers> mailWatchers;
    std::shared_ptr<StoreRoutines> routines;
    // Mains power and the user's idle time, for the quiet store check.
    std::shared_ptr<PowerSource> power;
    std::shared_ptr<IdleTime> idle;
    // Where e-mails go to the mail program; none leaves them unsent.
    std::shared_ptr<MailHandOff> mail;
    // Draws the bodies of receipt e-mails for every intake (files added by
    // hand, watched folders, mailboxes), always on a worker thread; none
    // leaves them undrawn.
    std::shared_ptr<EmailRenderer> emailRenderer;
    // Whether the library's rows for another kind, filter or search are read
    // on the worker pool and shown once read (the program, where a large
    // store would hold the window); tests read them in place.
    bool libraryInBackground = false;
    // Whether the open-on-launch step opens the store on the worker pool
    // (the program, whose window keeps drawing while a large store opens);
    // tests open it in place.
    bool storeInBackground = false;

    // The real services of this computer.
    static AppServices standard();
    // The program's e-mail renderer: the web engine's, laying mail out 680
    // points wide and giving each stage of a drawing 15 seconds.
    static std::shared_ptr<EmailRenderer> standardEmailRenderer();
};

} // namespace rz
