#pragma once

// A private D-Bus daemon with python3-dbusmock services on it, for testing the
// shell's D-Bus adapters against a real bus. The daemon stands in for both the
// session and the system bus: adapters take the QDBusConnection to use, and
// the mocks are started with both bus addresses pointing at it.

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <QUuid>
#include <list>
#include <memory>

namespace rz::testing {

class DbusMockBus {
public:
    DbusMockBus() {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
        if (!daemon_.waitForReadyRead(20'000))
            return;
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        name_ = QStringLiteral("dbusmock-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    }

    ~DbusMockBus() {
        QDBusConnection::disconnectFromBus(name_);
        for (auto& mock : mocks_) {
            mock->kill();
            mock->waitForFinished(3000);
        }
        daemon_.kill();
        daemon_.waitForFinished(3000);
    }

    DbusMockBus(const DbusMockBus&) = delete;
    DbusMockBus& operator=(const DbusMockBus&) = delete;

    bool running() const { return !address_.isEmpty(); }
    QString address() const { return address_; }
    QDBusConnection connection() const { return QDBusConnection::connectToBus(address_, name_); }

    // Starts `python3 -m dbusmock --template <name>` (parameters as a Python
    // dict literal, e.g. "{'capabilities': 'body actions'}") and waits until
    // `busName` is owned. False when it did not come up in ten seconds.
    bool startTemplate(const QString& templateName, const QString& busName,
                       const QString& parameters = {}) {
        QStringList arguments{QStringLiteral("-m"), QStringLiteral("dbusmock"),
                              QStringLiteral("--template"), templateName};
        if (!parameters.isEmpty())
            arguments << QStringLiteral("--parameters") << parameters;
        return startMock(arguments, busName);
    }

    // Starts a bare mock: `python3 -m dbusmock <busName> <path> <interface>`,
    // to be given methods with addMethod().
    bool startBare(const QString& busName, const QString& path, const QString& interface) {
        return startMock(
            {QStringLiteral("-m"), QStringLiteral("dbusmock"), busName, path, interface}, busName);
    }

    // org.freedesktop.DBus.Mock.AddMethod: `code` is Python run on each call
    // (it may set `ret`).
    bool addMethod(const QString& busName, const QString& path, const QString& interface,
                   const QString& method, const QString& inSignature, const QString& outSignature,
                   const QString& code) const {
        auto call = mockCall(busName, path, QStringLiteral("AddMethod"));
        call << interface << method << inSignature << outSignature << code;
        return connection().call(call).type() == QDBusMessage::ReplyMessage;
    }

    // org.freedesktop.DBus.Mock.EmitSignal with the arguments given.
    bool emitSignal(const QString& busName, const QString& path, const QString& interface,
                    const QString& signal, const QString& signature,
                    const QVariantList& arguments) const {
        auto call = mockCall(busName, path, QStringLiteral("EmitSignal"));
        call << interface << signal << signature << QVariant::fromValue(arguments);
        return connection().call(call).type() == QDBusMessage::ReplyMessage;
    }

    // org.freedesktop.DBus.Mock.GetCalls: every recorded call as
    // (time, method, arguments).
    QDBusMessage calls(const QString& busName, const QString& path) const {
        return connection().call(mockCall(busName, path, QStringLiteral("GetCalls")));
    }

    // Any method of the mock's control interface.
    QDBusMessage mockCall(const QString& busName, const QString& path,
                          const QString& method) const {
        return QDBusMessage::createMethodCall(busName, path,
                                              QStringLiteral("org.freedesktop.DBus.Mock"), method);
    }

private:
    bool startMock(const QStringList& arguments, const QString& busName) {
        if (!running())
            return false;
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address_);
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Debian's own interpreter: python3-dbusmock is its package.
        process->start(QStringLiteral("/usr/bin/python3"), arguments);
        if (!process->waitForStarted(20'000))
            return false;
        mocks_.push_back(std::move(process));
        const QDeadlineTimer deadline(30'000);
        auto bus = connection();
        while (!deadline.hasExpired()) {
            if (bus.interface()->isServiceRegistered(busName))
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    QProcess daemon_;
    QString address_;
    QString name_;
    std::list<std::unique_ptr<QProcess>> mocks_;
};

} // namespace rz::testing
