/*
 * Turns D-Bus signals about sleep, session locking and the screen saver into the signals of
 * SessionEvents. The constructor does all the subscribing, one bus at a time, and skips a bus that
 * is not connected. The session's own signals need its object path, so that is looked up first
 * with blocking calls. After that the slots run as signals arrive and pass each one on directly,
 * keeping no record of whether the screen is locked.
 */
#include "AppLock/SessionEvents.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <unistd.h>

namespace rz {

namespace {

const QString login1Service = QStringLiteral("org.freedesktop.login1");
const QString login1Path = QStringLiteral("/org/freedesktop/login1");
const QString login1Manager = QStringLiteral("org.freedesktop.login1.Manager");
const QString login1Session = QStringLiteral("org.freedesktop.login1.Session");

// A desktop service that does not answer must not hold up the start.
constexpr int sessionLookupTimeoutMs = 1000;

} // namespace

DbusSessionEvents::DbusSessionEvents(QDBusConnection systemBus, QDBusConnection sessionBus,
                                     QString sessionID, QObject* parent)
    : SessionEvents(parent), systemBus_(std::move(systemBus)), sessionBus_(std::move(sessionBus)) {
    // The members are used from here on, because the bus parameters have been moved from.
    if (systemBus_.isConnected()) {
        systemBus_.connect(login1Service, login1Path, login1Manager,
                           QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
        // The sleep signal comes from the manager's fixed path and is subscribed to before this
        // lookup, so it still arrives when no session path is found. Without a path the Lock and
        // Unlock subscriptions are left out.
        sessionPath_ = findSessionPath(sessionID);
        if (!sessionPath_.isEmpty()) {
            systemBus_.connect(login1Service, sessionPath_, login1Session, QStringLiteral("Lock"),
                               this, SLOT(sessionLock()));
            systemBus_.connect(login1Service, sessionPath_, login1Session, QStringLiteral("Unlock"),
                               this, SLOT(sessionUnlock()));
        }
    }
    if (sessionBus_.isConnected()) {
        const auto freedesktop = QStringLiteral("org.freedesktop.ScreenSaver");
        // Each path gets its own subscription and nothing merges them: a service that signals on
        // both paths makes screenLocked() fire twice for one lock. Receivers have to bear repeats.
        for (const auto& path :
             {QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("/ScreenSaver")})
            sessionBus_.connect(freedesktop, path, freedesktop, QStringLiteral("ActiveChanged"),
                                this, SLOT(screenSaverActiveChanged(bool)));
        const auto gnome = QStringLiteral("org.gnome.ScreenSaver");
        sessionBus_.connect(gnome, QStringLiteral("/org/gnome/ScreenSaver"), gnome,
                            QStringLiteral("ActiveChanged"), this,
                            SLOT(screenSaverActiveChanged(bool)));
    }
}

// Tries the session's id first and the process id last. Each call blocks for up to 1000 ms, so
// with neither an argument nor the environment variable the three calls can take about 3 s; with
// an id known at the start, two calls take at most about 2 s.
QString DbusSessionEvents::findSessionPath(const QString& sessionID) {
    // An error reply, a timeout included, gives an empty path, which the code below takes as "not
    // found".
    const auto pathFrom = [](const QDBusMessage& reply) {
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return QString();
        return reply.arguments().front().value<QDBusObjectPath>().path();
    };
    auto id = sessionID.isEmpty() ? qEnvironmentVariable("XDG_SESSION_ID") : sessionID;
    if (id.isEmpty()) {
        // "auto" is the caller's session or, for a program started outside
        // one (as desktops start applications now), the user's display
        // session; its signals come from its real path, so ask for its id.
        auto call = QDBusMessage::createMethodCall(
            login1Service, QStringLiteral("/org/freedesktop/login1/session/auto"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        call << login1Session << QStringLiteral("Id");
        const auto reply = systemBus_.call(call, QDBus::Block, sessionLookupTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            id = reply.arguments().front().value<QDBusVariant>().variant().toString();
    }
    if (!id.isEmpty()) {
        auto call = QDBusMessage::createMethodCall(login1Service, login1Path, login1Manager,
                                                   QStringLiteral("GetSession"));
        call << id;
        const auto path = pathFrom(systemBus_.call(call, QDBus::Block, sessionLookupTimeoutMs));
        if (!path.isEmpty())
            return path;
    }
    auto call = QDBusMessage::createMethodCall(login1Service, login1Path, login1Manager,
                                               QStringLiteral("GetSessionByPID"));
    // The cast fixes the D-Bus type: the method takes an unsigned 32-bit number, while a plain
    // pid_t would be sent as a signed one.
    call << static_cast<quint32>(getpid());
    return pathFrom(systemBus_.call(call, QDBus::Block, sessionLookupTimeoutMs));
}

void DbusSessionEvents::prepareForSleep(bool sleeping) {
    // The same signal says false when the computer wakes again.
    if (sleeping)
        Q_EMIT aboutToSleep();
}

void DbusSessionEvents::sessionLock() {
    Q_EMIT screenLocked();
}

void DbusSessionEvents::sessionUnlock() {
    Q_EMIT screenUnlocked();
}

void DbusSessionEvents::screenSaverActiveChanged(bool active) {
    if (active)
        Q_EMIT screenLocked();
    else
        Q_EMIT screenUnlocked();
}

} // namespace rz
