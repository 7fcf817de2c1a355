#include "core/Localized.h"
#include "core/NetworkGate.h"
#include "ledger/Categories.h"
#include "ledger/Maintenance.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "model/MailHandOff.h"
#include "records/Connection.h"
#include "sign/TimestampAuthority.h"
#include "store/Business.h"

#include <set>
#include <string>

namespace rz {

namespace {

QString noStoreOpenSentence() {
    return QString::fromStdString(L("No store is open."));
}

} // namespace

void StoreRoutines::feedNetworkPolicy(AppModel& model) {
    model.feedNetworkPolicy();
}

void AppModel::showStoreInFinder() {
    if (storeFolder_.isEmpty() || !services_.mail) {
        return;
    }
    services_.mail->reveal({std::filesystem::path(storeFolder_.toStdString())});
}

void AppModel::feedNetworkPolicy() {
    std::set<std::string> paused;
    for (const SourceRecord& mailbox : allMailboxes_) {
        if (!mailbox.enabled) {
            paused.insert(mailbox.id);
        }
    }
    const bool rates = settings_.fetchRates;
    const bool lookup = settings_.lookupMailServers;
    // Only a built-in authority is ever contacted; the empty name (signing
    // without a timestamp) and a name from nowhere both switch it off.
    const bool timestamps = TimestampAuthority::named(settings_.timestampAuthority).has_value();
    NetworkGate::shared().update([&](NetworkPolicy& policy) {
        policy.set(NetworkPurpose::exchangeRates, rates);
        policy.set(NetworkPurpose::mailLookup, lookup);
        policy.set(NetworkPurpose::timestamp, timestamps);
        policy.pausedSources = paused;
    });
}

std::optional<Business::Details> AppModel::businessDetails() const {
    if (!store_) {
        return std::nullopt;
    }
    try {
        return Business::details(*store_);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<QString> AppModel::saveBusiness(const Business::Details& details,
                                              const QString& accountantName,
                                              const QString& accountantEmail) {
    if (!store_) {
        return noStoreOpenSentence();
    }
    if (auto reason = readOnlyReason()) {
        return reason;
    }
    std::vector<std::string> changed;
    try {
        const Instant now = services_.clock->now();
        changed = Business::update(*store_, details, now);
        Business::setAccountant(*store_, accountantName.toStdString(),
                                accountantEmail.toStdString(), now);
    } catch (const std::exception& error) {
        return errorText(error);
    }
    reload();
    if (!changed.empty()) {
        std::string labels;
        for (const std::string& label : changed) {
            labels += (labels.empty() ? "" : ", ") + label;
        }
        setToast(QString::fromStdString(L("Saved: %@", {labels},
                                          "After saving the business details; %@ lists the fields "
                                          "that changed, joined by commas.")));
    }
    return std::nullopt;
}

std::optional<QString> AppModel::categoryChange(const CategoryChange& change) {
    if (!store_) {
        return noStoreOpenSentence();
    }
    if (!bundleCopy_) {
        if (auto reason = readOnlyReason()) {
            return reason;
        }
    }
    try {
        rz::Categories service(*store_);
        change(service);
    } catch (const std::exception& error) {
        return errorText(error);
    }
    reload();
    return std::nullopt;
}

std::int64_t AppModel::documentCountInCategory(const QString& categoryID) const {
    if (!store_) {
        return 0;
    }
    try {
        return store_->writer()
            .read([&](Connection& db) {
                return db.fetchValue<std::int64_t>(
                    "SELECT count(*) FROM document WHERE category_id = ? AND status != 'rejected'",
                    {categoryID.toStdString()});
            })
            .value_or(0);
    } catch (const std::exception&) {
        return 0;
    }
}

QString AppModel::rebuildSearchIndex() {
    if (!store_) {
        return noStoreOpenSentence();
    }
    std::int64_t indexed = 0;
    try {
        indexed = Maintenance::rebuildSearch(*store_);
    } catch (const std::exception& error) {
        return QString::fromStdString(L("The index couldn't be rebuilt: %@",
                                        {errorText(error).toStdString()},
                                        "Settings, Advanced: %@ is the reason, from the system."));
    }
    reload();
    return QString::fromStdString(L("Search index rebuilt: %lld documents.", {indexed},
                                    "Settings, Advanced: after rebuilding the search index."));
}

void AppModel::showInMainWindow(Section section) {
    setSection(section);
    // The shell brings the main window (never the settings window) forward.
    if (openMainWindow) {
        openMainWindow();
    }
}

void AppModel::saveSettings(const AppSettings& updated) {
    if (!store_) {
        return;
    }
    try {
        updated.save(*store_, services_.clock->now(), today());
        // Read back, so what the screens show is what was stored (the day
        // automatic approval started is set by the save itself).
        setSettings(AppSettings::load(*store_));
    } catch (const std::exception& error) {
        setErrorMessage(errorText(error));
        return;
    }
    // The export choices of the hand-over screen start from the settings.
    services_.routines->applyExportDefaults(*this);
}

} // namespace rz
