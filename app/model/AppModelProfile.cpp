/*
 * Tells who is using the store and switches this computer between owner and accountant. The switch
 * goes to the store first, with the recovery words; the model then takes the profile back from the
 * store, adjusts the watching and reloads. authorName() reads that same profile, so later notes
 * carry the new name.
 */
#include "core/Localized.h"
#include "core/UUIDv7.h"
#include "ledger/DocumentHistory.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "store/crypto/RecoveryKey.h"

namespace rz {

QString AppModel::authorName() const {
    if (profile_.isAccountant()) {
        return QString::fromStdString(profile_.name().value_or(std::string()));
    }
    if (entity_) {
        return QString::fromStdString(entity_->name);
    }
    // Stored on the note as written, in every language.
    return QStringLiteral("Owner");
}

bool AppModel::storeMadeHere() const {
    return store_ && !bundleCopy_ && store_->madeOnThisComputer();
}

// Returns nothing on success and the sentence to show on failure. Words that don't parse and a
// change the store refuses both end in the catch, before the model or its watchers are touched.
std::optional<QString> AppModel::changeProfile(const Profile& profile, const QString& words) {
    if (!store_) {
        return QString::fromStdString(L("No store is open."));
    }
    try {
        // The words live only for this call: never logged, never kept.
        const RecoveryKey recovery = RecoveryKey::fromTyped(words.toStdString());
        store_->changeProfile(profile, recovery);
    } catch (const std::exception& error) {
        return errorText(error);
    }
    setProfile(store_->profile());
    // Mail watchers stop for either role, and only the owner's branch starts them again, so an
    // accountant's computer is left with them stopped.
    if (services_.mailWatchers) {
        services_.mailWatchers->stop();
    }
    if (!profile_.isAccountant()) {
        services_.routines->startWatching(*this);
        if (services_.mailWatchers) {
            services_.mailWatchers->start(*this);
        }
    } else {
        const Instant now = services_.clock->now();
        const std::string summary =
            "This computer now opens the store as the accountant, " + *profile_.name();
        try {
            store_->writer().write([&](Connection& db) {
                // Without an active business there is nothing to attach the event to, so no
                // history line is written.
                if (const auto business = store_->activeEntity(db)) {
                    DocumentHistory::appendEvent(db, business->id, std::nullopt, now,
                                                 EventRecord::Kind::edited, summary);
                }
            });
        } catch (const std::exception&) {
            // The change itself is in the manifest already; only its line in
            // the history is missing.
        }
    }
    reload();
    setToast(QString::fromStdString(profile_.isAccountant()
                                        ? L("This computer now opens the store as the accountant.")
                                        : L("This computer now opens the store as the owner.")));
    return std::nullopt;
}

} // namespace rz
