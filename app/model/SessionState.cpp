#include "model/SessionState.h"

#include "model/Clock.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QEvent>
#include <fstream>
#include <string>

namespace rz {

namespace {

std::string firstLineOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

std::int64_t wholeSeconds(Instant instant) {
    return std::chrono::duration_cast<std::chrono::seconds>(instant.time_since_epoch()).count();
}

} // namespace

SystemPowerSource::SystemPowerSource(std::filesystem::path root) : root_(std::move(root)) {}

bool SystemPowerSource::onMains() const {
    std::error_code error;
    bool mainsOnline = false;
    bool discharging = false;
    for (auto it = std::filesystem::directory_iterator(root_, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const auto type = firstLineOf(it->path() / "type");
        if (type == "Mains" && firstLineOf(it->path() / "online") == "1")
            mainsOnline = true;
        if (type == "Battery" && firstLineOf(it->path() / "status") == "Discharging")
            discharging = true;
    }
    return mainsOnline || !discharging;
}

SessionIdleTime::SessionIdleTime(std::shared_ptr<Clock> clock, QObject* parent)
    : QObject(parent), clock_(std::move(clock)), lastInputSeconds_(wholeSeconds(clock_->now())) {
    if (auto* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

std::optional<std::chrono::seconds> SessionIdleTime::idleFor() const {
    // The freedesktop screen saver answers in seconds; GNOME's idle monitor
    // in milliseconds.
    auto bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusInterface saver(QStringLiteral("org.freedesktop.ScreenSaver"),
                             QStringLiteral("/org/freedesktop/ScreenSaver"),
                             QStringLiteral("org.freedesktop.ScreenSaver"), bus);
        if (saver.isValid()) {
            const QDBusReply<uint> reply = saver.call(QStringLiteral("GetSessionIdleTime"));
            if (reply.isValid())
                return std::chrono::seconds(reply.value());
        }
        QDBusInterface monitor(QStringLiteral("org.gnome.Mutter.IdleMonitor"),
                               QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
                               QStringLiteral("org.gnome.Mutter.IdleMonitor"), bus);
        if (monitor.isValid()) {
            const QDBusReply<qulonglong> reply = monitor.call(QStringLiteral("GetIdletime"));
            if (reply.isValid())
                return std::chrono::duration_cast<std::chrono::seconds>(
                    std::chrono::milliseconds(reply.value()));
        }
    }
    const auto idle = wholeSeconds(clock_->now()) - lastInputSeconds_.load();
    return std::chrono::seconds(idle < 0 ? 0 : idle);
}

bool SessionIdleTime::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
        lastInputSeconds_.store(wholeSeconds(clock_->now()));
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace rz
