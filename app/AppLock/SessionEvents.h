#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace rz {

// What the desktop tells about the user's session that the app lock reacts
// to. This base only carries the signals: tests (and a desktop without these
// services) emit them by hand or not at all.
class SessionEvents : public QObject {
    Q_OBJECT
public:
    explicit SessionEvents(QObject* parent = nullptr) : QObject(parent) {}

Q_SIGNALS:
    // The computer is about to sleep.
    void aboutToSleep();
    // The session's screen was locked (or its screen saver came on).
    void screenLocked();
    // The session's screen was unlocked (or its screen saver went off):
    // notices held back while it was locked may come out.
    void screenUnlocked();
};

// The session events over D-Bus: logind's PrepareForSleep(true) on the
// system bus, the session's own Lock and Unlock signals from logind, and
// ActiveChanged from the screen saver (org.freedesktop.ScreenSaver, under both paths
// desktops use, and org.gnome.ScreenSaver) on the session bus. A bus or
// service that is not there simply sends nothing.
class DbusSessionEvents final : public SessionEvents {
    Q_OBJECT
public:
    // `sessionID` is logind's id of this session; empty takes $XDG_SESSION_ID,
    // and, failing that, asks logind for the session of this process.
    DbusSessionEvents(QDBusConnection systemBus, QDBusConnection sessionBus, QString sessionID = {},
                      QObject* parent = nullptr);

    // The object path of this process's logind session; empty when logind
    // does not know it.
    QString sessionPath() const { return sessionPath_; }

private Q_SLOTS:
    void prepareForSleep(bool sleeping);
    void sessionLock();
    void sessionUnlock();
    void screenSaverActiveChanged(bool active);

private:
    QString findSessionPath(const QString& sessionID);

    QDBusConnection systemBus_;
    QDBusConnection sessionBus_;
    QString sessionPath_;
};

} // namespace rz
