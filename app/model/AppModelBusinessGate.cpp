#include "Business/BusinessFacet.h"
#include "StoreCare/StoreCareFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"

namespace rz {

namespace {

QString gateText(const std::string& text) {
    return QString::fromStdString(text);
}

QString bundleCopyReason() {
    return gateText(L("A read-only copy of the bundle you were sent. You can read, search, leave "
                      "notes for the owner, set category codes and hand it over again.",
                      {}, "Why nothing can be changed in a received bundle's copy."));
}

QString archivedReason(const std::string& name) {
    return gateText(L("%@ is archived, so it's read-only. Unarchive it in Settings › Business to "
                      "change it.",
                      {name}, "Why an archived business cannot be changed; %@ is its name."));
}

QString movingReason() {
    return gateText(L("The store is being copied to its new place. Try again once the move is "
                      "done.",
                      {}, "Shown when a change is tried while the store is being moved."));
}

} // namespace

std::optional<QString> AppModel::readOnlyReason() const {
    if (storeCare().movesRunning > 0)
        return movingReason();
    // A received copy says so even when its business is archived: only the
    // owner's own store can be unarchived.
    if (bundleCopy_)
        return bundleCopyReason();
    if (entity_ && entity_->archived)
        return archivedReason(entity_->name);
    return std::nullopt;
}

bool AppModel::writable() {
    if (storeCare().movesRunning > 0) {
        // A change now would miss the copy the application is about to
        // switch to.
        setBlocked(Blocked::make(Worded::of([] { return movingReason().toStdString(); })));
        return false;
    }
    if (bundleCopy_) {
        setBlocked(Blocked::make(Worded::of([] { return bundleCopyReason().toStdString(); })));
        return false;
    }
    if (entity_ && entity_->archived) {
        // The business refused now is the one the action unarchives, even
        // if another is active by the time the button is pressed.
        const EntityRecord business = *entity_;
        // The report stays until it is answered: worded when read.
        Blocked report = Blocked::make(
            Worded::of([name = business.name] { return archivedReason(name).toStdString(); }));
        if (!profile_.isAccountant()) {
            report.actions.push_back(
                {QStringLiteral("unarchive"),
                 gateText(L("Unarchive %@", {business.name},
                            "Action of the archived-business report; %@ is the business's name.")),
                 [this, id = QString::fromStdString(business.id)] {
                     this->business().setArchived(id, false);
                 }});
        }
        setBlocked(std::move(report));
        return false;
    }
    return true;
}

} // namespace rz
