/*
 * Ties each notice kind to the actions it offers and each action to its words. notificationActions
 * picks the list for a kind, and notificationActionTitle finds the title of an action by its id.
 * The ids are the only link between the two, so they must be spelled the same in both.
 */
#include "notify/NotificationCategories.h"

#include "core/Localized.h"

#include <string>
#include <string_view>

namespace rz {

const std::vector<NotificationAction>& notificationActions(NoticeKind kind) {
    // The lists are static, so the returned reference stays valid after the call. "review" appears
    // under two kinds and has one title for both.
    static const std::vector<NotificationAction> review{{"review", true}, {"later", false}};
    static const std::vector<NotificationAction> source{{"fix", true}};
    static const std::vector<NotificationAction> periodReady{{"prepare-bundle", true}};
    static const std::vector<NotificationAction> periodWaiting{{"review", true}};
    static const std::vector<NotificationAction> invoice{
        {"open", true}, {"remind", true}, {"mark-paid", true}};
    static const std::vector<NotificationAction> invoices{{"open-income", true}};
    static const std::vector<NotificationAction> backup{{"open-backup", true}};
    static const std::vector<NotificationAction> none;
    switch (kind) {
    case NoticeKind::review:
        return review;
    case NoticeKind::source:
        return source;
    case NoticeKind::periodReady:
        return periodReady;
    case NoticeKind::periodWaiting:
        return periodWaiting;
    case NoticeKind::invoice:
        return invoice;
    case NoticeKind::invoices:
        return invoices;
    case NoticeKind::backup:
    case NoticeKind::backupCheck:
        return backup;
    case NoticeKind::test:
        return none;
    }
    // Reached only by a value outside the named kinds. With no default label, the compiler can
    // warn of a kind added without a case.
    return none;
}

QString notificationActionTitle(const NotificationAction& action) {
    const std::string_view id = action.id;
    // An id without a branch leaves the title empty, so a new action needs a branch here too.
    std::string title;
    if (id == "review")
        title = L("Review");
    else if (id == "later")
        title = L("Later");
    else if (id == "fix")
        title = L("Fix\u2026");
    else if (id == "prepare-bundle")
        title = L("Prepare bundle");
    else if (id == "open")
        title = L("Open");
    else if (id == "remind")
        title = L("Remind by email");
    else if (id == "mark-paid")
        title = L("Mark paid\u2026");
    else if (id == "open-income")
        title = L("Open Income");
    else if (id == "open-backup")
        title = L("Open Backup");
    return QString::fromStdString(title);
}

} // namespace rz
