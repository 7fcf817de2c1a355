#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QSignalSpy>
#include <QUuid>
#include <QVariantMap>
#include <optional>
#include <utility>

namespace rz::badge_listener {

// A second connection on the private bus that keeps every LauncherEntry
// "Update" signal it hears.
class LauncherListener : public QObject {
    Q_OBJECT
public:
    explicit LauncherListener(const QString& address)
        : name_(QStringLiteral("listener-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
          bus_(QDBusConnection::connectToBus(address, name_)) {
        subscribed =
            bus_.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                         QStringLiteral("Update"), this, SLOT(heard(QDBusMessage)));
    }
    ~LauncherListener() override { QDBusConnection::disconnectFromBus(name_); }

    bool subscribed = false;
    QList<QDBusMessage> updates;

    // Waits for the next update and gives its app URI and properties.
    std::optional<std::pair<QString, QVariantMap>> next() {
        QSignalSpy spy(this, &LauncherListener::updated);
        if (updates.isEmpty() && !spy.wait(5000))
            return std::nullopt;
        return read(updates.takeFirst());
    }

    // Waits until updates stop coming for a moment and gives the last one.
    std::optional<std::pair<QString, QVariantMap>> settled() {
        QSignalSpy spy(this, &LauncherListener::updated);
        if (updates.isEmpty() && !spy.wait(5000))
            return std::nullopt;
        while (spy.wait(300)) {
        }
        const auto message = updates.last();
        updates.clear();
        return read(message);
    }

private:
    static std::optional<std::pair<QString, QVariantMap>> read(const QDBusMessage& message) {
        const auto arguments = message.arguments();
        if (arguments.size() != 2)
            return std::nullopt;
        QVariantMap properties;
        arguments.at(1).value<QDBusArgument>() >> properties;
        for (auto it = properties.begin(); it != properties.end(); ++it) {
            if (it->canConvert<QDBusVariant>())
                *it = it->value<QDBusVariant>().variant();
        }
        return std::pair{arguments.at(0).toString(), properties};
    }

Q_SIGNALS:
    void updated();

public Q_SLOTS:
    void heard(const QDBusMessage& message) {
        updates.append(message);
        Q_EMIT updated();
    }

private:
    QString name_;
    QDBusConnection bus_;
};

} // namespace rz::badge_listener
