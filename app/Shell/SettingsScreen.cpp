/*
 * Decides which settings groups a profile gets and turns them, and the search hits among them,
 * into objects for QML. The group list and the search both start from offered(), so a group
 * withheld from an accountant is not searched either. Without a model both fall back to the
 * owner's profile. A request to open the window at a group is announced by routed() and collected
 * with takeRoute().
 */
#include "Shell/SettingsScreen.h"

#include "Shell/SettingsIndex.h"
#include "core/Localized.h"
#include "model/AppModel.h"

#include <QVariantMap>
#include <array>
#include <utility>

namespace rz {

namespace settings_screen {

namespace {

struct GroupName {
    SettingsGroup group;
    const char* id;
};

// The row order is the owner's window order, because offered() walks this table. A new group needs
// a row here, a higher count and a case in title().
constexpr std::array<GroupName, 15> settingsGroupNames{{
    {SettingsGroup::general, "general"},
    {SettingsGroup::notifications, "notifications"},
    {SettingsGroup::business, "business"},
    {SettingsGroup::categories, "categories"},
    {SettingsGroup::review, "review"},
    {SettingsGroup::rules, "rules"},
    {SettingsGroup::sources, "sources"},
    {SettingsGroup::exportPane, "export"},
    {SettingsGroup::email, "email"},
    {SettingsGroup::rates, "rates"},
    {SettingsGroup::storage, "storage"},
    {SettingsGroup::signing, "signing"},
    {SettingsGroup::network, "network"},
    {SettingsGroup::security, "security"},
    {SettingsGroup::advanced, "advanced"},
}};

const GroupName& settingsGroupName(SettingsGroup group) {
    for (const GroupName& name : settingsGroupNames) {
        if (name.group == group)
            return name;
    }
    // A group without a row gets the first one, so id() then answers "general" and the reference
    // stays valid.
    return settingsGroupNames.front();
}

} // namespace

std::vector<SettingsGroup> offered(const Profile& profile) {
    if (profile.isAccountant()) {
        // Written out by hand in the table's relative order: a group added to the table stays
        // hidden from accountants until it is listed here too.
        return {SettingsGroup::general, SettingsGroup::categories, SettingsGroup::exportPane,
                SettingsGroup::rates,   SettingsGroup::signing,    SettingsGroup::network};
    }
    std::vector<SettingsGroup> all;
    for (const GroupName& name : settingsGroupNames)
        all.push_back(name.group);
    return all;
}

QString id(SettingsGroup group) {
    return QString::fromLatin1(settingsGroupName(group).id);
}

QString title(SettingsGroup group) {
    std::string text;
    // There is no default case, so a group without one gets an empty title.
    switch (group) {
    case SettingsGroup::general: text = L("General"); break;
    case SettingsGroup::notifications: text = L("Notifications"); break;
    case SettingsGroup::business: text = L("Business"); break;
    case SettingsGroup::categories: text = L("Categories"); break;
    case SettingsGroup::review: text = L("Review"); break;
    case SettingsGroup::rules: text = L("Rules"); break;
    case SettingsGroup::sources: text = L("Sources"); break;
    case SettingsGroup::exportPane: text = L("Hand to accountant"); break;
    case SettingsGroup::email: text = L("Email templates"); break;
    case SettingsGroup::rates: text = L("Rates"); break;
    case SettingsGroup::storage: text = L("Storage"); break;
    case SettingsGroup::signing: text = L("Signing"); break;
    case SettingsGroup::network: text = L("Network"); break;
    case SettingsGroup::security: text = L("Security"); break;
    case SettingsGroup::advanced: text = L("Advanced"); break;
    }
    return QString::fromStdString(text);
}

} // namespace settings_screen

SettingsScreenPresenter::SettingsScreenPresenter(QObject* parent)
    : ModelPresenter({&AppModel::storeChanged, &AppModel::profileChanged}, parent) {
    // The route is shared and lies outside the model, so requests are heard even while no model is
    // attached.
    connect(&SettingsRoute::shared(), &SettingsRoute::changed, this,
            &SettingsScreenPresenter::routed);
}

QVariantList SettingsScreenPresenter::groups() const {
    QVariantList rows;
    const Profile profile = model_ ? model_->profile() : Profile::owner();
    for (SettingsGroup group : settings_screen::offered(profile)) {
        rows.push_back(QVariantMap{{QStringLiteral("id"), settings_screen::id(group)},
                                   {QStringLiteral("title"), settings_screen::title(group)}});
    }
    return rows;
}

bool SettingsScreenPresenter::storeOpen() const {
    return model_ && model_->store() != nullptr;
}

QVariantList SettingsScreenPresenter::matches(const QString& query) const {
    const Profile profile = model_ ? model_->profile() : Profile::owner();
    QVariantList rows;
    for (const SettingsIndex::Entry& entry :
         SettingsIndex::matches(query, settings_screen::offered(profile))) {
        const QString group = settings_screen::id(entry.group);
        // The group goes in front because two groups may use the same label: a row "Folder" in
        // storage gets "storage/Folder", in export "export/Folder".
        rows.push_back(QVariantMap{{QStringLiteral("id"), group + QLatin1Char('/') + entry.label},
                                   {QStringLiteral("group"), group},
                                   {QStringLiteral("label"), entry.label},
                                   {QStringLiteral("title"), settings_screen::title(entry.group)}});
    }
    return rows;
}

QString SettingsScreenPresenter::takeRoute() {
    // Taking the route clears it, so a second call without a new request returns an empty string.
    // A negative number means nothing was pending; zero counts as a group.
    const int taken = SettingsRoute::shared().take();
    if (taken < 0)
        return {};
    return settings_screen::id(static_cast<SettingsGroup>(taken));
}

} // namespace rz
