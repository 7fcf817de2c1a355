/*
 * Carries out what the settings panes ask of the open store: reading and saving the business
 * details, editing categories, counting documents and rebuilding the search index. Operations that
 * change something check for a store first, do the work inside a try block, then reload the model
 * so that other views see the result. The store's exceptions don't reach the panes: the reads turn
 * them into an empty value or 0, the changes into a sentence to show. Two further methods act on
 * the desktop, revealing the store's folder and bringing up the main window.
 */
#include "Settings/SettingsFacet.h"

#include "core/Localized.h"
#include "ledger/Categories.h"
#include "ledger/Maintenance.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "model/MailHandOff.h"
#include "records/Connection.h"
#include "store/Business.h"

#include <string>

namespace rz {

namespace {

QString noStoreOpenSentence() {
    return QString::fromStdString(L("No store is open."));
}

} // namespace

SettingsFacet::SettingsFacet(AppModel& model) : ModelFacet(model) {}

SettingsFacet& SettingsFacet::of(const AppModel& model) {
    return model.settingsPane();
}

void SettingsFacet::showStoreInFinder() {
    // The mail service also does the revealing in the file manager, so without that service the
    // call does nothing.
    if (model().storeFolder().isEmpty() || !model().services().mail) {
        return;
    }
    model().services().mail->reveal({std::filesystem::path(model().storeFolder().toStdString())});
}

std::optional<Business::Details> SettingsFacet::businessDetails() const {
    if (!model().store()) {
        return std::nullopt;
    }
    try {
        return Business::details(*model().store());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<QString> SettingsFacet::saveBusiness(const Business::Details& details,
                                                   const QString& accountantName,
                                                   const QString& accountantEmail) {
    if (!model().store()) {
        return noStoreOpenSentence();
    }
    // Checked before anything is written, and the reason itself is what the pane shows.
    if (auto reason = model().readOnlyReason()) {
        return reason;
    }
    std::vector<std::string> changed;
    try {
        // One instant is taken for both writes, so the details and the accountant contact carry
        // the same time.
        const Instant now = model().services().clock->now();
        changed = Business::update(*model().store(), details, now);
        Business::setAccountant(*model().store(), accountantName.toStdString(),
                                accountantEmail.toStdString(), now);
    } catch (const std::exception& error) {
        return errorText(error);
    }
    model().reload();
    // The list comes from Business::update alone, so a save that changed just the accountant's
    // contact succeeds without a toast.
    if (!changed.empty()) {
        std::string labels;
        for (const std::string& label : changed) {
            // The separator goes before each label but the first, so "Name" and "Address" become
            // "Name, Address".
            labels += (labels.empty() ? "" : ", ") + label;
        }
        // The labels are captured by value, so the wording function doesn't depend on this local
        // string after the method returns.
        model().setWordedToast(Worded::of([=] {
            return L("Saved: %@", {labels},
                     "After saving the business details; %@ lists the fields "
                     "that changed, joined by commas.");
        }));
    }
    return std::nullopt;
}

std::optional<QString> SettingsFacet::categoryChange(const CategoryChange& change) {
    if (!model().store()) {
        return noStoreOpenSentence();
    }
    // A bundle copy skips the read-only check here, while saveBusiness() makes it for any store.
    if (!model().bundleCopy()) {
        if (auto reason = model().readOnlyReason()) {
            return reason;
        }
    }
    try {
        rz::Categories service(*model().store());
        // The caller's edit runs at once on this thread. If it throws, its message is returned and
        // the reload below is skipped.
        change(service);
    } catch (const std::exception& error) {
        return errorText(error);
    }
    model().reload();
    return std::nullopt;
}

std::int64_t SettingsFacet::documentCountInCategory(const QString& categoryID) const {
    if (!model().store()) {
        return 0;
    }
    try {
        // An empty result counts as 0, the same value a failed read gives, so a caller can't tell
        // an empty category from an unreadable one.
        return model()
            .store()
            ->writer()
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

QString SettingsFacet::rebuildSearchIndex() {
    if (!model().store()) {
        return noStoreOpenSentence();
    }
    std::int64_t indexed = 0;
    try {
        indexed = Maintenance::rebuildSearch(*model().store());
    } catch (const std::exception& error) {
        return QString::fromStdString(L("The index couldn't be rebuilt: %@",
                                        {errorText(error).toStdString()},
                                        "Settings, Advanced: %@ is the reason, from the system."));
    }
    // Reloads after a successful rebuild only; the failure above returns before reaching this.
    model().reload();
    return QString::fromStdString(L("Search index rebuilt: %lld documents.", {indexed},
                                    "Settings, Advanced: after rebuilding the search index."));
}

void SettingsFacet::showInMainWindow(Section section) {
    // The section is chosen before the window is brought forward, and it changes even when no
    // openMainWindow callback is set.
    model().setSection(section);
    // The shell brings the main window (never the settings window) forward.
    if (model().openMainWindow) {
        model().openMainWindow();
    }
}

} // namespace rz
