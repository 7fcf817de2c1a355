/*
 * Turns the answer to a notification into a state of the model and a window in front. respond()
 * marks the notice as seen, switches to its business, reloads the model and then picks the section
 * by the notice's kind. The small helpers hold the defaults used where ResponseActions leaves a
 * function empty. SettingsRoute stores the wanted settings pane until the window fetches it with
 * take().
 */
#include "notify/NotificationResponses.h"

#include "Documents/DocumentsFacet.h"
#include "Income/IncomeFacet.h"
#include "StoreCare/StoreCareFacet.h"
#include "income/Notices.h"
#include "model/AppModel.h"
#include "notify/Notice.h"

namespace rz {

SettingsRoute& SettingsRoute::shared() {
    static SettingsRoute* route = new SettingsRoute; // kept for the life of the process
    return *route;
}

void SettingsRoute::open(SettingsGroup group) {
    // Stored before the window is shown, because the window may call take() while it opens. A
    // second request before that replaces the first.
    pending_ = group;
    if (showSettingsWindow)
        showSettingsWindow();
    Q_EMIT changed();
}

// Reading also empties the route: with notifications pending the first call gives 1 and the next
// gives -1. The panes count from 0, so -1 can't be mistaken for one.
int SettingsRoute::take() {
    const auto group = std::exchange(pending_, std::nullopt);
    return group ? static_cast<int>(*group) : -1;
}

namespace {

void responseSwitchBusiness(AppModel& model, const QString& entityID) {
    if (model.store())
        model.store()->setActiveEntity(entityID.toStdString());
}

void responseBringForward(AppModel& model, const ResponseActions& actions) {
    if (actions.bringMainWindowForward)
        actions.bringMainWindowForward(model);
    else if (model.openMainWindow)
        model.openMainWindow();
}

void responseOpenSettings(const ResponseActions& actions, SettingsGroup group) {
    if (actions.openSettings)
        actions.openSettings(group);
    else
        SettingsRoute::shared().open(group);
}

void responseShowSection(AppModel& model, Section section) {
    if (model.section() != section)
        model.setSection(section);
}

void responseToInvoice(AppModel& model, const NoticeResponse& response,
                       const ResponseActions& actions) {
    const QString invoiceID = response.info.value(QStringLiteral("invoice"));
    // Comes before the lookup, so the id is handed on even when the list below doesn't contain it;
    // what follows is needed just for the two buttons.
    model.income().openInvoice(invoiceID);
    const auto& items = model.income().invoices();
    const auto item = std::find_if(items.begin(), items.end(), [&](const InvoiceItem& each) {
        return each.invoice.id == invoiceID.toStdString();
    });
    if (item == items.end())
        return;
    if (response.action == QLatin1String("remind")) {
        if (actions.remind)
            actions.remind(model, *item);
    } else if (response.action == QLatin1String("mark-paid")) {
        // The button may be used long after the notification appeared, so the present status
        // decides. An invoice that is neither sent nor overdue by then gets no payment sheet.
        const auto status = item->invoice.status;
        if (status == IssuedInvoiceRecord::Status::sent ||
            status == IssuedInvoiceRecord::Status::overdue)
            model.income().setPayingInvoice(item->invoice);
    }
}

} // namespace

void respond(AppModel& model, const NoticeResponse& response, const ResponseActions& actions,
             const std::optional<StoreCheck::Report>& lastCheck) {
    const auto& info = response.info;
    // Comes before the check for "later", so putting a notice off marks it as seen too.
    if (info.contains(QStringLiteral("state")) && model.store()) {
        try {
            Notices(*model.store())
                .seen(info.value(QStringLiteral("state")).toStdString(),
                      model.services().clock->now());
        } catch (const std::exception&) {
            // Only decides whether the notice comes again; the answer goes on.
        }
    }
    if (response.action == QLatin1String("later"))
        return;
    if (info.contains(QStringLiteral("entity"))) {
        const QString entityID = info.value(QStringLiteral("entity"));
        const auto& active = model.entity();
        if (!active || QString::fromStdString(active->id) != entityID) {
            if (actions.switchBusiness)
                actions.switchBusiness(model, entityID);
            else
                responseSwitchBusiness(model, entityID);
        }
    }
    // Follows the switch of business and precedes the kinds below, which look things up in the
    // model.
    model.reload();

    // Text that names no known kind is treated like a test notice: the main window comes forward
    // and its section stays as it is.
    switch (noticeKindFromText(response.kind).value_or(NoticeKind::test)) {
    case NoticeKind::review:
    case NoticeKind::periodWaiting:
        model.documents().setSearch(QString());
        responseShowSection(model, Section::review);
        break;
    case NoticeKind::source:
        model.setSelectedSourceID(info.value(QStringLiteral("source")));
        responseShowSection(model, Section::sources);
        break;
    case NoticeKind::periodReady:
        model.setSelectedPeriodID(info.value(QStringLiteral("period")));
        responseShowSection(model, Section::handOver);
        break;
    case NoticeKind::invoice:
        if (info.contains(QStringLiteral("invoice")))
            responseToInvoice(model, response, actions);
        else
            responseShowSection(model, Section::invoices);
        break;
    case NoticeKind::invoices:
        if (model.income().invoiceFilter() != InvoiceFilter::overdue)
            model.income().setInvoiceFilter(InvoiceFilter::overdue);
        responseShowSection(model, Section::invoices);
        break;
    // Returns instead of breaking, since the settings window is the goal here and the main window
    // shouldn't be brought in front of it.
    case NoticeKind::backup:
        responseOpenSettings(actions, SettingsGroup::storage);
        return;
    case NoticeKind::backupCheck:
        // Without a report there is nothing to show in the main window, so the storage pane is
        // opened instead.
        if (!lastCheck) {
            responseOpenSettings(actions, SettingsGroup::storage);
            return;
        }
        model.storeCare().setVerifyReport(lastCheck);
        break;
    case NoticeKind::test:
        break;
    }
    responseBringForward(model, actions);
}

} // namespace rz
