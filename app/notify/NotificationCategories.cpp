#include "notify/NotificationCategories.h"

#include "core/Localized.h"

namespace rz {

const std::vector<NotificationAction>& notificationActions(NoticeKind kind) {
    static const std::vector<NotificationAction> review{{"review", "Review", true},
                                                        {"later", "Later", false}};
    static const std::vector<NotificationAction> source{{"fix", "Fix\u2026", true}};
    static const std::vector<NotificationAction> periodReady{
        {"prepare-bundle", "Prepare bundle", true}};
    static const std::vector<NotificationAction> periodWaiting{{"review", "Review", true}};
    static const std::vector<NotificationAction> invoice{{"open", "Open", true},
                                                         {"remind", "Remind by email", true},
                                                         {"mark-paid", "Mark paid\u2026", true}};
    static const std::vector<NotificationAction> invoices{{"open-income", "Open Income", true}};
    static const std::vector<NotificationAction> backup{{"open-backup", "Open Backup", true}};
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
    return none;
}

QString notificationActionTitle(const NotificationAction& action) {
    return QString::fromStdString(L(action.title));
}

} // namespace rz
