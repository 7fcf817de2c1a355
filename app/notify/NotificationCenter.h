#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace rz {

// One notification as handed to the desktop.
struct NotificationRequest {
    // The notice's id: a newer request with the same id replaces the older.
    QString id;
    // The notice kind's text, which also names the action buttons.
    QString category;
    QString title;
    // Plain text.
    QString body;
    QString thread;
    // Handed back with the user's answer.
    QMap<QString, QString> info;
    bool sound = false;
    bool timeSensitive = false;

    bool operator==(const NotificationRequest&) const = default;
};

// Whether the desktop shows this program's notifications.
enum class NotificationStatus { denied, authorized };

// The desktop's notification service: shows notifications with their action
// buttons, takes them back, and reports the user's answers.
class NotificationCenter : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Told of a request the desktop took (showed, or accepted for showing),
    // by its place in the list handed to show().
    using Taken = std::function<void(qsizetype index)>;

    // Shows the requests in order; a refused one is skipped. `taken` (may be
    // empty) is told of each request taken, at once or later on the main
    // thread; never of one refused, or withdrawn before it was shown.
    virtual void show(const QList<NotificationRequest>& requests, Taken taken) = 0;
    void show(const QList<NotificationRequest>& requests) { show(requests, {}); }
    // Takes back the shown notifications with these ids.
    virtual void withdraw(const QStringList& ids) = 0;
    virtual NotificationStatus status() const = 0;

    // The answer to the plain click on a notification.
    static QString clickAction() { return QStringLiteral("default"); }

Q_SIGNALS:
    // The user clicked a notification or one of its buttons: its category,
    // the button's action id (clickAction() for the notification itself) and
    // the info it was shown with.
    void responded(const QString& category, const QString& action,
                   const QMap<QString, QString>& info);
};

} // namespace rz
