#pragma once

#include "notify/NotificationResponses.h"
#include "store/Profile.h"
#include "theme/ModelPresenter.h"

#include <QString>
#include <QVariantList>
#include <vector>

namespace rz {

namespace settings_screen {

// The groups the settings window offers under a profile, in window order:
// all of them for the owner, the six an accountant may use otherwise.
std::vector<SettingsGroup> offered(const Profile& profile);
// A group's short id as the window and its tests name it ("general",
// "export"…).
QString id(SettingsGroup group);
// The group's title in the interface language.
QString title(SettingsGroup group);

} // namespace settings_screen

// The settings window's choice of groups and what it shows: the groups the
// profile offers with their titles, whether a store is open (the panes need
// one), and the requests to open the window at a group.
class SettingsScreenPresenter : public ModelPresenter {
    Q_OBJECT
    // Each an object with `id` and `title`.
    Q_PROPERTY(QVariantList groups READ groups NOTIFY changed)
    Q_PROPERTY(bool storeOpen READ storeOpen NOTIFY changed)

public:
    explicit SettingsScreenPresenter(QObject* parent = nullptr);

    QVariantList groups() const;
    bool storeOpen() const;

    // The settings of the offered groups that match `query`, in result
    // order, each an object with `id` (group "/" label), `group` (its id),
    // `label` and `title` (its group's title).
    Q_INVOKABLE QVariantList matches(const QString& query) const;

    // The group asked for by a request to open the window, no longer
    // pending; empty when none was asked for.
    Q_INVOKABLE QString takeRoute();

Q_SIGNALS:
    // Someone asked to open the window at a group: take it with takeRoute().
    void routed();
};

} // namespace rz
