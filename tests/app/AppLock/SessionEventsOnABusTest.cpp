/*
 * Checks the session events and the idle time against mock services on a D-Bus of their own. A
 * test starts a mock of logind or of a screen saver, connects the object under test to that bus,
 * and then makes the mock send signals or answer calls. Services have to be in place before the
 * object is built, and spies before the signal is sent. Signals arrive through the event loop, so
 * the tests wait for them, and several rely on messages from one sender keeping their order to
 * show that something did not arrive.
 */
#include "AppLock/AppLock.h"
#include "AppLock/SessionEvents.h"
#include "app/support/DbusMockBus.h"
#include "core/Preferences.h"
#include "model/Clock.h"
#include "model/SessionState.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

namespace rz {
namespace session_events_on_a_bus_test {

// One method of a mock object, as dbusmock's AddObject takes it: name, in
// and out signatures, Python code.
struct MockMethod {
    QString name;
    QString in;
    QString out;
    QString code;
};

// Writes the four texts as one D-Bus structure, (ssss). Qt also runs this on a default value to
// work out the signature, so the fields must be streamed whatever they contain.
QDBusArgument& operator<<(QDBusArgument& argument, const MockMethod& method) {
    argument.beginStructure();
    argument << method.name << method.in << method.out << method.code;
    argument.endStructure();
    return argument;
}

// Reads the fields in the order they were written. Registering the type with Qt's D-Bus layer
// needs both directions, even though the tests just send it.
const QDBusArgument& operator>>(const QDBusArgument& argument, MockMethod& method) {
    argument.beginStructure();
    argument >> method.name >> method.in >> method.out >> method.code;
    argument.endStructure();
    return argument;
}

} // namespace session_events_on_a_bus_test
} // namespace rz

// The macro specialises a Qt template and so has to stand outside the namespace, which is closed
// and reopened around it. It must come before the first use of the type in a QVariant.
Q_DECLARE_METATYPE(rz::session_events_on_a_bus_test::MockMethod)

namespace rz {
namespace session_events_on_a_bus_test {

using rz::testing::DbusMockBus;

// For the two screen savers below, one name serves as both service and interface; logind needs a
// separate interface name for its manager.
const QString login1 = QStringLiteral("org.freedesktop.login1");
const QString login1Path = QStringLiteral("/org/freedesktop/login1");
const QString manager = QStringLiteral("org.freedesktop.login1.Manager");
const QString freedesktopSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString freedesktopSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString gnomeSaver = QStringLiteral("org.gnome.ScreenSaver");
const QString gnomeSaverPath = QStringLiteral("/org/gnome/ScreenSaver");

// logind with one session "c7" of this user.
void startLogind(DbusMockBus& bus) {
    // The ASSERT macros return without a value, so this helper has to be void.
    ASSERT_TRUE(bus.running());
    ASSERT_TRUE(bus.startTemplate(QStringLiteral("logind"), login1));
    // The user id is cast to quint32 because the C++ type decides the D-Bus type: a plain int
    // would go out as "i" and not as "u".
    auto add = bus.mockCall(login1, login1Path, QStringLiteral("AddSession"));
    add << QStringLiteral("c7") << QStringLiteral("seat0") << static_cast<quint32>(getuid())
        << QStringLiteral("someone") << true;
    // The call blocks until the reply is there, so the session exists before a test builds its
    // events.
    ASSERT_EQ(bus.connection().call(add).type(), QDBusMessage::ReplyMessage);
}

// Blocks until the reply or an error comes back; a caller that depends on the call's success
// checks the type of the result.
QDBusMessage callOn(const DbusMockBus& bus, const QString& service, const QString& path,
                    const QString& interface, const QString& method,
                    const QVariantList& arguments = {}) {
    auto call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments);
    return bus.connection().call(call);
}

TEST(SessionEventsOnABus, LogindSleepAndTheSessionsOwnLockArriveAndWakingUpSaysNothing) {
    DbusMockBus bus;
    startLogind(bus);
    // One mock bus stands in for both connections the constructor takes.
    DbusSessionEvents events(bus.connection(), bus.connection(), QStringLiteral("c7"));
    EXPECT_EQ(events.sessionPath(), QStringLiteral("/org/freedesktop/login1/session/c7"));
    QSignalSpy sleeping(&events, &SessionEvents::aboutToSleep);
    QSignalSpy locked(&events, &SessionEvents::screenLocked);

    // Waking up comes first: once the sleep has arrived, the wake-up would
    // have too.
    ASSERT_TRUE(bus.emitSignal(login1, login1Path, manager, QStringLiteral("PrepareForSleep"),
                               QStringLiteral("b"), {false}));
    // The argument tells the two apart: true announces the sleep, false the wake-up.
    ASSERT_TRUE(bus.emitSignal(login1, login1Path, manager, QStringLiteral("PrepareForSleep"),
                               QStringLiteral("b"), {true}));
    ASSERT_TRUE(sleeping.wait(20'000));
    // The wait ends at the first emission. A count of 1 shows that the false sent earlier was not
    // taken for a sleep.
    EXPECT_EQ(sleeping.count(), 1);

    // The mock's Session.Lock sends the session's Lock signal, as logind
    // does for `loginctl lock-session`.
    const auto lockSession =
        callOn(bus, login1, QStringLiteral("/org/freedesktop/login1/session/c7"),
               QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("Lock"));
    ASSERT_EQ(lockSession.type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(locked.wait(20'000));
    EXPECT_EQ(locked.count(), 1);

    // And its Unlock, as for `loginctl unlock-session`.
    QSignalSpy unlocked(&events, &SessionEvents::screenUnlocked);
    callOn(bus, login1, QStringLiteral("/org/freedesktop/login1/session/c7"),
           QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("Unlock"));
    // The spy was created after the Lock had been handled, so what ends this wait is the Unlock.
    ASSERT_TRUE(unlocked.wait(20'000));
}

TEST(SessionEventsOnABus, AnotherSessionsLockIsNotOurs) {
    DbusMockBus bus;
    startLogind(bus);
    auto add = bus.mockCall(login1, login1Path, QStringLiteral("AddSession"));
    // The second session gets a different user id and is not active, so it differs from "c7" in
    // more than its name.
    add << QStringLiteral("c8") << QStringLiteral("seat0") << static_cast<quint32>(getuid() + 1)
        << QStringLiteral("other") << false;
    ASSERT_EQ(bus.connection().call(add).type(), QDBusMessage::ReplyMessage);
    DbusSessionEvents events(bus.connection(), bus.connection(), QStringLiteral("c7"));
    QSignalSpy locked(&events, &SessionEvents::screenLocked);
    // The other session's lock goes first. Once ours has arrived, a wrongly accepted one would
    // have been counted before it.
    callOn(bus, login1, QStringLiteral("/org/freedesktop/login1/session/c8"),
           QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("Lock"));
    callOn(bus, login1, QStringLiteral("/org/freedesktop/login1/session/c7"),
           QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("Lock"));
    ASSERT_TRUE(locked.wait(20'000));
    // Leaves time for a late second signal before the count is read.
    QTest::qWait(100);
    EXPECT_EQ(locked.count(), 1);
}

TEST(SessionEventsOnABus, WithoutASessionIDTheSessionLogindCallsAutoIsOurs) {
    DbusMockBus bus;
    startLogind(bus);
    // logind's "auto" session object, standing for the session of whoever asks.
    auto add = bus.mockCall(login1, login1Path, QStringLiteral("AddObject"));
    // Both the structure and the list of it have to be registered before the list is sent, or Qt
    // can't marshal it.
    qDBusRegisterMetaType<MockMethod>();
    qDBusRegisterMetaType<QList<MockMethod>>();
    // AddObject takes a path, an interface, the properties and the methods. The method list is
    // empty, but it still needs its element type so that it goes out with the right signature.
    add << QStringLiteral("/org/freedesktop/login1/session/auto")
        << QStringLiteral("org.freedesktop.login1.Session")
        << QVariantMap{{QStringLiteral("Id"), QStringLiteral("c7")}}
        << QVariant::fromValue(QList<MockMethod>{});
    const auto added = bus.connection().call(add);
    ASSERT_EQ(added.type(), QDBusMessage::ReplyMessage) << added.errorMessage().toStdString();
    const auto saved = qgetenv("XDG_SESSION_ID");
    // A session id in the environment of whoever runs the tests could otherwise decide the result.
    // The old value is put back right after the constructor, before any expectation.
    qunsetenv("XDG_SESSION_ID");
    DbusSessionEvents events(bus.connection(), bus.connection());
    // A null value means that the variable was not set; one that was set but empty is not null and
    // is restored as empty.
    if (!saved.isNull())
        qputenv("XDG_SESSION_ID", saved);
    // The path names "c7", which comes from the Id property of the "auto" object, and not "auto"
    // itself.
    EXPECT_EQ(events.sessionPath(), QStringLiteral("/org/freedesktop/login1/session/c7"));
}

TEST(SessionEventsOnABus, EitherScreenSaverComingOnIsAScreenLockAndGoingOffAnUnlock) {
    DbusMockBus bus;
    ASSERT_TRUE(bus.running());
    ASSERT_TRUE(bus.startTemplate(QStringLiteral("gnome_screensaver"), gnomeSaver));
    ASSERT_TRUE(bus.startBare(freedesktopSaver, freedesktopSaverPath, freedesktopSaver));
    // This bus has no logind, so the locks counted here can come from the screen savers alone.
    DbusSessionEvents events(bus.connection(), bus.connection(), QStringLiteral("none"));
    QSignalSpy locked(&events, &SessionEvents::screenLocked);
    QSignalSpy unlocked(&events, &SessionEvents::screenUnlocked);

    ASSERT_EQ(
        callOn(bus, gnomeSaver, gnomeSaverPath, gnomeSaver, QStringLiteral("SetActive"), {true})
            .type(),
        QDBusMessage::ReplyMessage);
    ASSERT_TRUE(locked.wait(20'000));
    // Going off gives the first unlock. The other saver's false gives the second, although that
    // saver had not been on before, and its true gives the second lock.
    callOn(bus, gnomeSaver, gnomeSaverPath, gnomeSaver, QStringLiteral("SetActive"), {false});
    ASSERT_TRUE(bus.emitSignal(freedesktopSaver, freedesktopSaverPath, freedesktopSaver,
                               QStringLiteral("ActiveChanged"), QStringLiteral("b"), {false}));
    ASSERT_TRUE(bus.emitSignal(freedesktopSaver, freedesktopSaverPath, freedesktopSaver,
                               QStringLiteral("ActiveChanged"), QStringLiteral("b"), {true}));
    (void)QTest::qWaitFor([&] { return locked.count() == 2; }, 20'000);
    EXPECT_EQ(locked.count(), 2);
    (void)QTest::qWaitFor([&] { return unlocked.count() == 2; }, 20'000);
    EXPECT_EQ(unlocked.count(), 2);
    // The waits above end as soon as the counts reach 2; this one lets a surplus signal show up
    // before they are read again.
    QTest::qWait(100);
    EXPECT_EQ(locked.count(), 2);
    EXPECT_EQ(unlocked.count(), 2);
}

TEST(SessionEventsOnABus, TheAppLockLocksWhenLogindSaysTheComputerGoesToSleep) {
    DbusMockBus bus;
    startLogind(bus);
    auto preferences = std::make_shared<MemoryPreferences>();
    preferences->setValue(AppLock::requireAuthKey, true);
    auto authenticator = std::make_shared<ScriptedAuthenticator>("correct horse");
    // No idle source is given, since the lock is to close on the sleep signal. No idle choice is
    // stored either, so the fifteen minute fallback applies, and unlike "never" it lets a sleep
    // lock.
    AppLock lock(preferences, authenticator, nullptr);
    DbusSessionEvents events(bus.connection(), bus.connection(), QStringLiteral("c7"));
    lock.watch(events);
    // The lock starts closed, so it has to be opened first; otherwise the final expectation would
    // hold without any signal.
    lock.unlock();
    EXPECT_TRUE(QTest::qWaitFor([&] { return lock.asking(); }, 20'000));
    lock.answer(QStringLiteral("correct horse"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !lock.locked(); }, 20'000));

    ASSERT_TRUE(bus.emitSignal(login1, login1Path, manager, QStringLiteral("PrepareForSleep"),
                               QStringLiteral("b"), {true}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return lock.locked(); }, 20'000));
}

// One service that can tell the idle time: `signature` is the type of its reply, `answer` the
// Python line with which the mock sets the reply, and `idle` the expected result.
struct IdleCase {
    const char* name;
    const char* service;
    const char* path;
    const char* interface;
    const char* method;
    const char* signature;
    const char* answer;
    std::chrono::seconds idle;
};

// The screen saver's 421 is taken as seconds. The idle monitor's 90500 is milliseconds and becomes
// 90 seconds, with the half second dropped.
TEST(SessionIdleTimeOnABus, AsksTheScreenSaverInSecondsOrTheIdleMonitorInMilliseconds) {
    const IdleCase cases[] = {
        {"freedesktop screen saver", "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
         "org.freedesktop.ScreenSaver", "GetSessionIdleTime", "u", "ret = 421",
         std::chrono::seconds(421)},
        {"GNOME's idle monitor", "org.gnome.Mutter.IdleMonitor",
         "/org/gnome/Mutter/IdleMonitor/Core", "org.gnome.Mutter.IdleMonitor", "GetIdletime", "t",
         "ret = 90500", std::chrono::seconds(90)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bus for each case, so that just one of the two services can answer.
        DbusMockBus bus;
        ASSERT_TRUE(bus.running());
        const auto service = QString::fromLatin1(c.service);
        const auto path = QString::fromLatin1(c.path);
        ASSERT_TRUE(bus.startBare(service, path, QString::fromLatin1(c.interface)));
        ASSERT_TRUE(bus.addMethod(service, path, QString::fromLatin1(c.interface),
                                  QString::fromLatin1(c.method), {},
                                  QString::fromLatin1(c.signature), QString::fromLatin1(c.answer)));
        // The clock stands still, so counting from the application's own input would give 0 and
        // could not pass for either expected value.
        SessionIdleTime idle(std::make_shared<FixedClock>(Instant{}), bus.connection());
        EXPECT_EQ(idle.idleFor(), c.idle);
    }
}

TEST(SessionIdleTimeOnABus, ABusWithoutEitherServiceCountsFromTheApplicationsOwnInput) {
    DbusMockBus bus;
    ASSERT_TRUE(bus.running());
    // A screen saver that does not know the idle time (GNOME's answers
    // GetSessionIdleTime with an error) counts as none.
    ASSERT_TRUE(bus.startBare(freedesktopSaver, freedesktopSaverPath, freedesktopSaver));
    // The mock raises an exception, which reaches the caller as a D-Bus error: the service is
    // present but gives no number.
    ASSERT_TRUE(bus.addMethod(freedesktopSaver, freedesktopSaverPath, freedesktopSaver,
                              QStringLiteral("GetSessionIdleTime"), {}, QStringLiteral("u"),
                              QStringLiteral("raise dbus.exceptions.DBusException('not supported', "
                                             "name='org.freedesktop.DBus.Error.NotSupported')")));
    // Starting far from the clock's zero point shows where the count begins. Counted from zero,
    // the result would be 3600042 seconds and not 42.
    auto clock = std::make_shared<FixedClock>(Instant{} + std::chrono::hours(1000));
    SessionIdleTime idle(clock, bus.connection());
    // Advanced after the object was built, so the 42 seconds pass without any input since its
    // creation.
    clock->advance(std::chrono::seconds(42));
    EXPECT_EQ(idle.idleFor(), std::chrono::seconds(42));
}

} // namespace session_events_on_a_bus_test
} // namespace rz
