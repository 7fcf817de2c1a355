#pragma once

#include "notify/NotificationCenter.h"

#include <QDBusConnection>
#include <deque>
#include <map>
#include <optional>

namespace rz {

// Notifications through the desktop's org.freedesktop.Notifications service
// on the given session bus. A newer notification with a notice's id replaces
// the one shown before; the notification's buttons are its category's
// actions; the server's ActionInvoked signal for a notification shown here
// becomes `responded`. Requests are sent one after the other, in order.
class FreedesktopNotificationCenter final : public NotificationCenter {
    Q_OBJECT

public:
    explicit FreedesktopNotificationCenter(QDBusConnection bus, QObject* parent = nullptr);

    using NotificationCenter::show;
    // A request is taken once the server answered its Notify with an id.
    void show(const QList<NotificationRequest>& requests, Taken taken) override;
    void withdraw(const QStringList& ids) override;
    // Authorized while a notification service runs on the bus or can be
    // started by it.
    NotificationStatus status() const override;

    // Text made safe for a server that reads markup in bodies: "&", "<" and
    // ">" as entities, so outside text shows as written.
    static QString escapedMarkup(const QString& text);

private Q_SLOTS:
    void actionInvoked(uint serverID, const QString& action);
    void notificationClosed(uint serverID, uint reason);

private:
    // What a shown notification answers with.
    struct Shown {
        QString id;
        QString category;
        QMap<QString, QString> info;
    };

    // A request waiting its turn, and whom to tell once it was taken.
    struct Queued {
        NotificationRequest request;
        std::function<void()> taken;
    };

    void sendNext();
    void askCapabilities();
    void notify(const Queued& queued);
    // Whether the request stays shown: the server took it and it was not
    // withdrawn meanwhile.
    bool shown(const NotificationRequest& request, std::optional<uint> serverID);
    void close(uint serverID);
    QDBusMessage call(const QString& method) const;

    QDBusConnection bus_;
    std::deque<Queued> queue_;
    bool sending_ = false;
    std::optional<QStringList> capabilities_;
    // The notice id being sent, and whether it was withdrawn meanwhile.
    std::optional<QString> inFlight_;
    bool inFlightWithdrawn_ = false;
    std::map<QString, uint> serverIDs_;
    std::map<uint, Shown> shown_;
};

} // namespace rz
