#pragma once

#include "notify/Notice.h"

#include <QString>
#include <vector>

namespace rz {

// One button of a notification.
struct NotificationAction {
    // "review", "later", "fix", …: handed back when the button is used.
    const char* id;
    // Brings the program forward when used.
    bool foreground;
};

// The buttons of every notice of a kind, in the order they show.
const std::vector<NotificationAction>& notificationActions(NoticeKind kind);

// The button's title in the interface language.
QString notificationActionTitle(const NotificationAction& action);

} // namespace rz
