#include "core/Localized.h"
#include "mail/PasswordStore.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "model/IntakeFacet.h"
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

void AppModel::setArchived(const QString& id, bool archived) {
    // Only the owner's own store archives and unarchives; anyone else asks
    // for nothing that could be done.
    if (!store_ || bundleCopy_ || profile_.isAccountant())
        return;
    const std::string entityID = id.toStdString();
    const std::string name = lifecycleNameIn(businesses(), entityID);
    try {
        Business::setArchived(*store_, entityID, archived, services_.clock->now());
    } catch (const std::exception& error) {
        setBlocked(Blocked::make(errorText(error)));
        return;
    }
    const bool wasActive = entity_ && entity_->id == entityID;
    bool switched = false;
    if (archived && wasActive) {
        for (const auto& other : liveBusinesses()) {
            if (other.id != entityID) {
                switchBusiness(QString::fromStdString(other.id));
                switched = true;
                break;
            }
        }
    }
    if (!switched)
        reload();
    restartBusinessWatchers();
    if (archived)
        setToast(lifecycleText(L("%@ archived. Its sources are paused; it's still in Export "
                                 "everything.",
                                 {name}, "Toast after archiving a business; %@ is its name.")));
    else
        setToast(lifecycleText(L("%@ is back. Turn its sources on again in Sources.", {name},
                                 "Toast after unarchiving a business; %@ is its name.")));
}

std::optional<QString> AppModel::deleteBusiness(const QString& id, const QString& typedName) {
    if (!store_ || bundleCopy_ || profile_.isAccountant())
        return lifecycleText(
            L("Only the owner deletes a business.", {},
              "Delete sheet: deleting from a received copy or as the accountant."));
    const std::string entityID = id.toStdString();
    const bool wasActive = entity_ && entity_->id == entityID;
    Business::Deletion deletion;
    try {
        deletion =
            Business::delete_(*store_, entityID, typedName.toStdString(), services_.clock->now());
    } catch (const std::exception& error) {
        return errorText(error);
    }
    if (!deletion.keychainRefs.empty()) {
        const MailboxSource mail = intake().mailboxSourceFor(*store_);
        for (const auto& account : deletion.keychainRefs) {
            try {
                mail.passwords().remove(account);
            } catch (const std::exception&) {
                // The mailbox is gone; a secret the keyring keeps is
                // unreachable and harms nothing.
            }
        }
    }
    const auto live = liveBusinesses();
    if (wasActive && !live.empty())
        switchBusiness(QString::fromStdString(live.front().id));
    else
        reload();
    restartBusinessWatchers();
    setToast(lifecycleText(L("Deleted. Its files are in the store's trash for 30 days.", {},
                             "Toast after deleting a business.")));
    return std::nullopt;
}

void AppModel::setAccountantMayClose(bool mayClose) {
    if (!store_ || !entity_ || !writable())
        return;
    try {
        Business::setAccountantMayClose(*store_, entity_->id, mayClose, services_.clock->now());
    } catch (const std::exception&) {
        // The reload below shows what the store holds.
    }
    reload();
}

void AppModel::restartBusinessWatchers() {
    intake().startWatching();
    intake().stopMailWatchers();
    intake().startMailWatchers();
}

} // namespace rz
