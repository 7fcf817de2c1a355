#pragma once

#include "store/StoreCheck.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace rz {

class AppModel;
struct InvoiceItem;

// The user's answer to a notification: the notice's category, the button
// used (the plain click is any action without a meaning of its own) and the
// info the notice carried.
struct NoticeResponse {
    QString kind;
    QString action;
    QMap<QString, QString> info;
    bool operator==(const NoticeResponse&) const = default;
};

// The settings window's panes, in the window's order.
namespace SettingsGroups {
Q_NAMESPACE
enum class SettingsGroup {
    general,
    notifications,
    business,
    categories,
    review,
    rules,
    sources,
    exportPane, // "export": a reserved word
    email,
    rates,
    storage,
    signing,
    network,
    security,
    advanced
};
Q_ENUM_NS(SettingsGroup)
} // namespace SettingsGroups
using SettingsGroups::SettingsGroup;

// Opens a pane of the settings window from anywhere. The settings window
// takes the pending pane when it shows and again on every `changed`: it
// calls take() and switches to the pane it gets, so each request shows its
// pane once, whether the window was closed or open.
class SettingsRoute : public QObject {
    Q_OBJECT

public:
    // The in-process notice that a pane was requested.
    static constexpr const char* changedName = "Rizozazez.settingsRoute";

    // The one route of the process.
    static SettingsRoute& shared();

    // Opens or brings forward the settings window; set by the windows.
    std::function<void()> showSettingsWindow;

    // Keeps the pane, shows the settings window and tells `changed`.
    void open(SettingsGroup group);
    Q_INVOKABLE void open(int group) { open(static_cast<SettingsGroup>(group)); }
    std::optional<SettingsGroup> pending() const { return pending_; }
    // The pending pane, now no longer pending; -1 for none.
    Q_INVOKABLE int take();

Q_SIGNALS:
    void changed();

private:
    std::optional<SettingsGroup> pending_;
};

// What an answer reaches besides the model's own fields and operations.
struct ResponseActions {
    // Makes the business with this id the active one; by default the
    // store's active business becomes it.
    std::function<void(AppModel&, const QString& entityID)> switchBusiness;
    // Starts the payment-reminder e-mail for the invoice; by default nothing.
    std::function<void(AppModel&, const InvoiceItem&)> remind;
    // Brings the main window forward, opening it anew when it was closed; by
    // default the model's openMainWindow.
    std::function<void(AppModel&)> bringMainWindowForward;
    // Opens a settings pane; by default through SettingsRoute::shared().
    std::function<void(SettingsGroup)> openSettings;
};

// Turns an answer into the right place of the main window: the review
// queue, a mailbox, a period to hand off, an invoice with its reminder or
// mark-paid sheet, the overdue invoices, the store-check report or the
// storage pane. `lastCheck` is the store check the notices last reported.
void respond(AppModel& model, const NoticeResponse& response, const ResponseActions& actions,
             const std::optional<StoreCheck::Report>& lastCheck);

} // namespace rz
