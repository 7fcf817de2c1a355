#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <QVariantMap>
#include <functional>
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

    using Update = std::pair<QString, QVariantMap>;

    // Waits for the next update and gives its app URI and properties.
    std::optional<Update> next() {
        QSignalSpy spy(this, &LauncherListener::updated);
        if (updates.isEmpty() && !spy.wait(20'000))
            return std::nullopt;
        return read(updates.takeFirst());
    }

    // Waits until the latest update is one `wanted` accepts and gives it, or
    // gives the latest heard when none came within twenty seconds: a sender
    // may redraw the badge several times, in its own time, before it shows
    // the state it settles on.
    std::optional<Update> latestOnce(const std::function<bool(const Update&)>& wanted) {
        std::optional<Update> latest;
        (void)QTest::qWaitFor(
            [&] {
                if (!updates.isEmpty()) {
                    latest = read(updates.last());
                    updates.clear();
                }
                return latest && wanted(*latest);
            },
            20'000);
        return latest;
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
