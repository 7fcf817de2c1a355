/*
 * Archives, restores and deletes businesses, and sets whether the accountant may close periods.
 * Archiving and deleting keep one order: the store is changed first, then the model switches or
 * reloads, then the watchers restart against the new state, and the toast comes last. A failure in
 * the store step ends the call before the rest. Archiving reports it on the model, deleting
 * through its return value.
 */
#include "Business/BusinessFacet.h"
#include "Intake/IntakeFacet.h"
#include "core/Localized.h"
#include "mail/PasswordStore.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "store/Business.h"
#include "store/BusinessLifecycle.h"

#include <algorithm>

namespace rz {

namespace {

QString lifecycleText(const std::string& text) {
    return QString::fromStdString(text);
}

std::string lifecycleNameIn(const std::vector<EntityRecord>& businesses, const std::string& id) {
    const auto found = std::find_if(businesses.begin(), businesses.end(),
                                    [&](const EntityRecord& each) { return each.id == id; });
    return found == businesses.end() ? std::string() : found->name;
}

} // namespace

void BusinessFacet::setArchived(const QString& id, bool archived) {
    // Only the owner's own store archives and unarchives; anyone else asks
    // for nothing that could be done.
    if (!model().store() || model().bundleCopy() || model().profile().isAccountant())
        return;
    const std::string entityID = id.toStdString();
    const std::string name = lifecycleNameIn(businesses(), entityID);
    try {
        Business::setArchived(*model().store(), entityID, archived,
                              model().services().clock->now());
    } catch (const std::exception& error) {
        model().setBlocked(Blocked::make(errorWorded(std::current_exception())));
        return;
    }
    const bool wasActive = model().entity() && model().entity()->id == entityID;
    bool switched = false;
    // Keeps the model from staying on a business just archived while another live one exists. The
    // first in list order wins: with A, B and C live and A active, archiving A switches to B. With
    // no other live business nothing is switched, and the reload below runs instead.
    if (archived && wasActive) {
        for (const auto& other : liveBusinesses()) {
            if (other.id != entityID) {
                model().switchBusiness(QString::fromStdString(other.id));
                switched = true;
                break;
            }
        }
    }
    if (!switched)
        model().reload();
    restartBusinessWatchers();
    if (archived)
        model().setWordedToast(Worded::of([=] {
            return L("%@ archived. Its sources are paused; it's still in Export "
                     "everything.",
                     {name}, "Toast after archiving a business; %@ is its name.");
        }));
    else
        model().setWordedToast(Worded::of([=] {
            return L("%@ is back. Turn its sources on again in Sources.", {name},
                     "Toast after unarchiving a business; %@ is its name.");
        }));
}

std::optional<QString> BusinessFacet::deleteBusiness(const QString& id, const QString& typedName) {
    if (!model().store() || model().bundleCopy() || model().profile().isAccountant())
        return lifecycleText(
            L("Only the owner deletes a business.", {},
              "Delete sheet: deleting from a received copy or as the accountant."));
    const std::string entityID = id.toStdString();
    // Settled before the deletion, while the business still exists; the answer later decides
    // between switching and reloading.
    const bool wasActive = model().entity() && model().entity()->id == entityID;
    Business::Deletion deletion;
    try {
        // A refusal arrives as an exception and returns, so the secrets below are removed only
        // once the deletion has gone through.
        deletion = Business::delete_(*model().store(), entityID, typedName.toStdString(),
                                     model().services().clock->now());
    } catch (const std::exception& error) {
        return errorText(error);
    }
    if (!deletion.keychainRefs.empty()) {
        const MailboxSource mail = model().intake().mailboxSourceFor(*model().store());
        for (const auto& account : deletion.keychainRefs) {
            // Each removal has its own try, so one that fails does not stop the remaining ones.
            try {
                mail.passwords().remove(account);
            } catch (const std::exception&) {
                // The mailbox is gone; a secret the keyring keeps is
                // unreachable and harms nothing.
            }
        }
    }
    // Read after the deletion, so the list reflects it. If the deleted business was active, the
    // first live one takes over; if another was active or none is left, a reload is enough.
    const auto live = liveBusinesses();
    if (wasActive && !live.empty())
        model().switchBusiness(QString::fromStdString(live.front().id));
    else
        model().reload();
    restartBusinessWatchers();
    model().setToast(lifecycleText(L("Deleted. Its files are in the store's trash for 30 days.", {},
                                     "Toast after deleting a business.")));
    return std::nullopt;
}

void BusinessFacet::setAccountantMayClose(bool mayClose) {
    if (!model().store() || !model().entity() || !model().writable())
        return;
    try {
        Business::setAccountantMayClose(*model().store(), model().entity()->id, mayClose,
                                        model().services().clock->now());
    } catch (const std::exception&) {
        // The reload below shows what the store holds.
    }
    model().reload();
}

void BusinessFacet::restartBusinessWatchers() {
    model().intake().startWatching();
    // Mail watchers are stopped before they are started, so that they begin again from the changed
    // sources. Folder watching is simply started again, with no stop here.
    model().intake().stopMailWatchers();
    model().intake().startMailWatchers();
}

} // namespace rz
