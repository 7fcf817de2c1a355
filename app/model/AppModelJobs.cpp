/*
 * Ties background work to the store and business it was started for. A job carries a ticket, holds
 * the store through beginWriting() while it writes, and asks stillOpen() whether its result still
 * belongs on screen. When a folder is left while such writing goes on, its lock moves to
 * lingeringLocks_, where heartbeats keep it up until writersEnded() lets it go.
 */
#include "StoreCare/StoreCareFacet.h"
#include "core/Log.h"
#include "model/AppModel.h"
#include "model/AppModelAttaching.h"

#include <QPointer>
#include <algorithm>

namespace rz {

namespace {

// Both must match, since another computer can have a process with the same pid.
bool namesThisProcess(const std::optional<StoreLock::Holder>& holder) {
    const auto me = StoreLock::Identity::current();
    return holder && holder->pid == me.pid && holder->computer == me.computer;
}

} // namespace

JobTicket AppModel::jobTicket() const {
    return {store_, entity_ ? std::optional<std::string>(entity_->id) : std::nullopt};
}

// Names no business, so the ticket stays valid when the person switches business within the store.
JobTicket AppModel::storeTicket() const {
    return {store_, std::nullopt};
}

std::shared_ptr<void> AppModel::beginWriting(const JobTicket& ticket) {
    if (!ticket.store)
        return {};
    // The writing may outlast the model; the guarded pointer then turns the callback into a no-op.
    QPointer<AppModel> model(this);
    return storeWriters_->hold(*ticket.store, [model] {
        if (model)
            AppModelAttaching::writersEnded(*model);
    });
}

bool AppModel::stillOpen(const JobTicket& ticket, LogLiteral job) const {
    const std::optional<std::string> business =
        entity_ ? std::optional<std::string>(entity_->id) : std::nullopt;
    // A ticket for business A fails once B is active, while one without a business needs only the
    // same store. A ticket without a store fails even when none is open.
    if (ticket.store && ticket.store == store_ && (!ticket.businessID || ticket.businessID == business))
        return true;
    Log::note("Work ended after its store or business was closed; its result is not shown",
              LogField::choice("job", job));
    return false;
}

bool AppModel::writingIntoStore() const {
    return store_ && storeWriters_->writing(*store_);
}

// Takes the store as an argument because attachFirst() has already put the new one in store_ by
// then.
void AppModelAttaching::letGoOfFolder(AppModel& model, const std::filesystem::path& folder,
                                      const std::shared_ptr<Store>& store) {
    if (store && model.storeWriters_->writing(*store)) {
        // Another program could open the folder as soon as the lock goes,
        // while a signature or a new document is still being written there.
        const auto held = StoreLock::read(folder);
        // A lock naming another process is listed without a holder, so refreshLingeringLocks()
        // sends no heartbeat for it.
        model.lingeringLocks_.push_back(
            {folder, namesThisProcess(held) ? held : std::nullopt, std::weak_ptr<Store>(store)});
        Log::note("Store lock kept until the work writing into the store ends");
        return;
    }
    releaseLock(model, folder);
}

void AppModelAttaching::writersEnded(AppModel& model) {
    const QString open = model.storeFolder_;
    std::erase_if(model.lingeringLocks_, [&](const AppModel::LingeringLock& lingering) {
        const auto store = lingering.store.lock();
        // A store that is already destroyed has no writers left, so its entry goes too.
        if (store && model.storeWriters_->writing(*store))
            return false;
        // A folder opened again meanwhile keeps its lock for the open store.
        if (QString::fromStdString(lingering.folder.string()) != open &&
            model.heldLockFolder_ != lingering.folder) {
            StoreLock::release(lingering.folder);
            Log::note("Store lock released once the work writing into the store ended");
        }
        return true;
    });
    model.storeCare().startMoveWhenQuiet();
}

// A lock taken over elsewhere is dropped from the list, so that writersEnded() won't release it
// later.
void AppModelAttaching::refreshLingeringLocks(AppModel& model, Instant now) {
    std::erase_if(model.lingeringLocks_, [&](const AppModel::LingeringLock& lingering) {
        return lingering.held &&
               StoreLock::heartbeat(lingering.folder, now, *lingering.held) ==
                   StoreLock::Heartbeat::takenOver;
    });
}

void AppModelAttaching::waitForWritersIn(AppModel& model, const std::filesystem::path& folder) {
    if (model.store_ && model.storeFolder_ == QString::fromStdString(folder.string()))
        model.storeWriters_->waitFor(*model.store_);
    // Earlier openings of the same folder may still be writing through their own store objects.
    for (const AppModel::LingeringLock& lingering : model.lingeringLocks_) {
        if (lingering.folder != folder)
            continue;
        if (const auto store = lingering.store.lock())
            model.storeWriters_->waitFor(*store);
    }
}

} // namespace rz
