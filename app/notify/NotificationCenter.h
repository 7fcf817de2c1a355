#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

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

    // Shows the requests in order; a refused one is skipped.
    virtual void show(const QList<NotificationRequest>& requests) = 0;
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
