#pragma once

#include "income/NotificationSettings.h"

#include <QDBusConnection>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace rz {

class AppModel;

// The count of documents waiting for review on the program's launcher entry,
// where a dock listens: the com.canonical.Unity.LauncherEntry "Update" signal
// with the "count" and "count-visible" properties. Zero hides the count.
class Badge {
public:
    static constexpr auto defaultPath = "/com/rizozazez/Zudur";
    static constexpr auto defaultAppURI = "application://rizozazez-zudur.desktop";

    explicit Badge(QDBusConnection bus, QString appURI = QString::fromLatin1(defaultAppURI),
                   QString path = QString::fromLatin1(defaultPath));

    // The count to show: the review queue's length while the badge is
    // switched on (whatever the other notice switches say), else none.
    static std::int64_t count(const NotificationSettings& settings, std::size_t waiting);

    // Shows `count` on the launcher entry, or hides it at zero. False when
    // the signal could not be sent.
    bool show(std::int64_t count);
    // Follows the model's review queue and notification settings.
    void apply(const AppModel& model);

private:
    QDBusConnection bus_;
    QString appURI_;
    QString path_;
};

} // namespace rz
