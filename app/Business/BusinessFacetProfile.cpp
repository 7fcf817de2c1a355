/*
 * Settles the name and role under which this computer works in the open store, and switches that
 * role. A switch is first made in the store, and then the model, the watchers and the history are
 * brought into line with it.
 */
#include "Business/BusinessFacet.h"
#include "Intake/IntakeFacet.h"
#include "core/Localized.h"
#include "core/UUIDv7.h"
#include "ledger/DocumentHistory.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "store/crypto/RecoveryKey.h"

namespace rz {

// Under an accountant's profile the choice ends at the first step: a profile without a name gives
// an empty string, not the business's name.
QString BusinessFacet::authorName() const {
    if (model().profile().isAccountant()) {
        return QString::fromStdString(model().profile().name().value_or(std::string()));
    }
    if (model().entity()) {
        return QString::fromStdString(model().entity()->name);
    }
    // Stored on the note as written, in every language.
    return QStringLiteral("Owner");
}

bool BusinessFacet::storeMadeHere() const {
    return model().store() && !model().bundleCopy() && model().store()->madeOnThisComputer();
}

std::optional<QString> BusinessFacet::changeProfile(const Profile& profile, const QString& words) {
    if (!model().store()) {
        return QString::fromStdString(L("No store is open."));
    }
    try {
        // The words live only for this call: never logged, never kept.
        const RecoveryKey recovery = RecoveryKey::fromTyped(words.toStdString());
        model().store()->changeProfile(profile, recovery);
    } catch (const std::exception& error) {
        return errorText(error);
    }
    // Taken back from the store rather than from the argument, and set before the checks below,
    // which ask the model for its profile.
    model().setProfile(model().store()->profile());
    // Stopped on every switch but started again only for the owner, so no mail watcher is started
    // under an accountant's profile.
    model().intake().stopMailWatchers();
    if (!model().profile().isAccountant()) {
        model().services().routines->startWatching(model());
        model().intake().startMailWatchers();
    } else {
        const Instant now = model().services().clock->now();
        const std::string summary =
            "This computer now opens the store as the accountant, " + *model().profile().name();
        try {
            model().store()->writer().write([&](Connection& db) {
                // Without an active business there is no history to add to, and the event is left
                // out.
                if (const auto business = model().store()->activeEntity(db)) {
                    DocumentHistory::appendEvent(db, business->id, std::nullopt, now,
                                                 EventRecord::Kind::edited, summary);
                }
            });
        } catch (const std::exception&) {
            // The change itself is in the manifest already; only its line in
            // the history is missing.
        }
    }
    model().reload();
    model().setToast(QString::fromStdString(
        model().profile().isAccountant() ? L("This computer now opens the store as the accountant.")
                                         : L("This computer now opens the store as the owner.")));
    return std::nullopt;
}

} // namespace rz
