#pragma once

#include "income/NotificationSettings.h"
#include "theme/ModelPresenter.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace rz {

class Notifier;

namespace notifications_pane {

// The settings with one field changed: a switch ("master", "review",
// "sourceError", "period", "overdue", "backup", "overdueDigest", "details",
// "amounts", "sound", "badge", "quietOn"), a number ("reminderDays",
// "quietStart", "quietEnd"); none for an unknown field or a value of the
// wrong kind.
std::optional<NotificationSettings> changed(NotificationSettings settings, const QString& field,
                                            const QVariant& value);
// The fields as the pane reads them, by the same names.
QVariantMap values(const NotificationSettings& settings);
// The reminder picker's choices: "Every 7 days", "Every 14 days", "Only when
// it becomes overdue".
QVariantList reminderOptions();
// The quiet hours' half-hour steps, 00:00 to 23:30.
QVariantList hourOptions();

} // namespace notifications_pane

// The notifications pane: the store's notification settings, each change
// stored at once through the model, whether the desktop lets the program
// notify, and the test notification.
class NotificationsPanePresenter : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QVariantMap values READ values NOTIFY changed)
    Q_PROPERTY(QVariantList reminderOptions READ reminderOptions NOTIFY changed)
    Q_PROPERTY(QVariantList hourOptions READ hourOptions CONSTANT)
    // Whether this is the installed program (notifications work only then).
    Q_PROPERTY(bool installed READ installed CONSTANT)
    // Whether the desktop refuses the program's notifications.
    Q_PROPERTY(bool denied READ denied NOTIFY deniedChanged)

public:
    explicit NotificationsPanePresenter(QObject* parent = nullptr);

    // The program's notifier, once it made one; none in tests.
    static Notifier* notifier;

    QVariantMap values() const;
    QVariantList reminderOptions() const { return notifications_pane::reminderOptions(); }
    QVariantList hourOptions() const { return notifications_pane::hourOptions(); }
    bool installed() const { return installed_; }
    bool denied() const { return denied_; }

    // Stores the settings with `field` set to `value` (names as in values).
    Q_INVOKABLE void set(const QString& field, const QVariant& value);
    // Reads again whether the desktop refuses notifications.
    Q_INVOKABLE void readDenied();
    // Sends the test notification, then reads the refusal again a second later.
    Q_INVOKABLE void sendTest();

Q_SIGNALS:
    void deniedChanged();

private:
    bool installed_;
    bool denied_ = false;
};

} // namespace rz
