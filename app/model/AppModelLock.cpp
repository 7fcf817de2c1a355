#include "StoreCare/StoreCareFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/AppModelAttaching.h"
#include "model/RatesFacet.h"
#include "model/StoreCareRules.h"
#include "model/Timers.h"
#include "store/BackupCopy.h"

#include <chrono>

namespace rz {

void StoreRoutines::startLockHeartbeat(AppModel& model) {
    model.startLockHeartbeat();
}

void StoreRoutines::stopTimers(AppModel& model) {
    model.stopStoreCare();
}

void AppModel::startLockHeartbeat() {
    retireTimer(lockTimer);
    lockTimer = new QTimer(this);
    lockTimer->setInterval(std::chrono::milliseconds(StoreCareRules::lockEvery));
    // The lock was just taken: the first refresh comes one interval later.
    // The timer dies with the model, so a late tick never reaches it.
    connect(lockTimer, &QTimer::timeout, this, &AppModel::refreshLock);
    lockTimer->start();
}

void AppModel::stopStoreCare() {
    retireTimer(lockTimer);
    retireTimer(storeCare().backupTimer);
    retireTimer(rates().ratesTimer);
}

void AppModel::holdLock(StoreLock::Holder held, const std::filesystem::path& folder) {
    heldLock = std::move(held);
    heldLockFolder_ = folder;
}

void AppModel::refreshLock() {
    AppModelAttaching::refreshLingeringLocks(*this, services_.clock->now());
    if (!store_ || !heldLock || !heldLockFolder_ ||
        QString::fromStdString(heldLockFolder_->string()) != storeFolder_)
        return;
    const auto folder = *heldLockFolder_;
    const auto now = services_.clock->now();
    switch (StoreLock::heartbeat(folder, now, *heldLock)) {
    case StoreLock::Heartbeat::refreshed:
    case StoreLock::Heartbeat::notWritten: // a passing write failure: the next tick tries again
        return;
    case StoreLock::Heartbeat::takenOver:
        break;
    }
    if (!StoreLock::read(folder)) {
        // The file went away (or no longer reads as a holder) without anyone
        // taking the store: take the lock again, as long as nobody holds it.
        try {
            heldLock = StoreLock::acquire(folder, now, false);
            return;
        } catch (const std::exception&) {
        }
    }
    closeTakenOverStore(folder);
}

void AppModel::closeTakenOverStore(const std::filesystem::path& folder) {
    const auto holder = StoreLock::read(folder);
    // The lock is someone else's now: nothing of ours may keep running on the
    // store, and the lock file is left alone.
    heldLock.reset();
    heldLockFolder_.reset();
    services_.routines->stopTimers(*this);
    stopStoreCare();
    forgetStore();
    std::string message;
    if (holder && !holder->host.empty()) {
        message = L("Rizozazez Zudur closed this store here because it was opened on %@ (at %@). "
                    "A store is open on one computer at a time; close it there, then open it "
                    "here again.",
                    {holder->host, BackupCopy::Failure::day(holder->at)},
                    "Shown when another computer took over the open store; %@ is that "
                    "computer's name, then the day and time it opened the store.");
    } else {
        message = L("Rizozazez Zudur closed this store here because another program took it over. "
                    "A store is open in one place at a time; close it there, then open it here "
                    "again.",
                    {}, "Shown when another program took over the open store.");
    }
    setBlocked(Blocked::make(QString::fromStdString(message)));
}

} // namespace rz
