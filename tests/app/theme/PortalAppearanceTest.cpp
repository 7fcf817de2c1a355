/*
 * Runs PortalAppearance against a real D-Bus daemon started for the test, so the desktop's own
 * settings play no part. PrivateBus starts the daemon, reads its address, starts a small settings
 * service on that bus and can tell it to change a value. The appearance object reads the values
 * when built and then follows changes through signals, so the tests must wait on a spy. A second
 * test uses a bus without any service and expects the light, normal-contrast defaults.
 */
#include "theme/SystemAppearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace rz {
namespace portal_appearance_test {

// A private session bus with the stand-in portal on it; torn down with the test.
class PrivateBus {
public:
    PrivateBus(int scheme, int contrast) {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
        // Returning here leaves ready_ false, which the test asserts on before it uses the
        // connection.
        if (!daemon_.waitForReadyRead(20'000)) {
            return;
        }
        // The daemon was told to print its address to descriptor 1, its standard output, so the
        // first line is the address plus a line break.
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Points the service at this bus; with the inherited value it would join the user's own
        // session.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
        portal_.setProcessEnvironment(environment);
        // Debian's own interpreter: the D-Bus bindings are its packages.
        portal_.start(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral(RZ_SOURCE_DIR "/tests/app/theme/settings_portal.py"),
                       QString::number(scheme), QString::number(contrast)});
        // The service prints a line once it is up. Waiting for it keeps the first settings request
        // from arriving before there is anyone to answer.
        ready_ = portal_.waitForReadyRead(10000) && portal_.readLine().startsWith("ready");
    }

    ~PrivateBus() {
        // Qt keeps a named connection open until it is told to drop it, so it goes before the
        // daemon it talks to is killed.
        QDBusConnection::disconnectFromBus(name());
        for (QProcess* process : {&portal_, &daemon_}) {
            process->kill();
            process->waitForFinished(3000);
        }
    }

    bool ready() const { return ready_; }
    QString name() const { return QStringLiteral("portal-test-bus"); }
    // For a name already connected Qt returns that same connection, so repeated calls share one
    // link instead of opening more.
    QDBusConnection connection() const { return QDBusConnection::connectToBus(address_, name()); }

    void change(const QString& key, uint value) const {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.portal.Desktop"),
            QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.rizozazez.test.Control"), QStringLiteral("Change"));
        call << key << value;
        // Blocks until the reply, but the new value reaches PortalAppearance separately, as a
        // signal handled in the event loop.
        connection().call(call);
    }

private:
    QProcess daemon_;
    QProcess portal_;
    QString address_;
    bool ready_ = false;
};

TEST(PortalAppearance, ReadsAndFollowsTheDesktopsColourSchemeAndContrast) {
    PrivateBus bus(/*scheme: prefers dark*/ 1, /*contrast: normal*/ 0);
    ASSERT_TRUE(bus.ready()) << "the stand-in portal did not start";
    PortalAppearance desktop(bus.connection());
    EXPECT_TRUE(desktop.prefersDark());
    EXPECT_FALSE(desktop.increaseContrast());

    // Created before the change is requested, so that the signal cannot be missed.
    QSignalSpy changed(&desktop, &SystemAppearance::changed);
    // 2 is "prefers light".
    bus.change(QStringLiteral("color-scheme"), 2);
    ASSERT_TRUE(changed.wait(20'000));
    EXPECT_FALSE(desktop.prefersDark());
    bus.change(QStringLiteral("contrast"), 1);
    ASSERT_TRUE(changed.wait(20'000));
    EXPECT_TRUE(desktop.increaseContrast());
}

TEST(PortalAppearance, ADesktopWithoutThePortalReadsAsLight) {
    // A bus with nobody on it: no portal answers.
    QProcess daemon;
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"),
                  QStringLiteral("--print-address=1")});
    ASSERT_TRUE(daemon.waitForReadyRead(20'000));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    {
        // The inner scope ends this object's life before its connection is dropped. The name
        // differs from PrivateBus's, because a shared name would give back the other bus.
        const PortalAppearance desktop(
            QDBusConnection::connectToBus(address, QStringLiteral("empty-bus")));
        EXPECT_FALSE(desktop.prefersDark());
        EXPECT_FALSE(desktop.increaseContrast());
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("empty-bus"));
    daemon.kill();
    daemon.waitForFinished(3000);
}

} // namespace portal_appearance_test
} // namespace rz
