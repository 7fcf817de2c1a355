#include "model/SessionState.h"

#include "model/Clock.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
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

SessionIdleTime::SessionIdleTime(std::shared_ptr<Clock> clock, QDBusConnection bus, QObject* parent)
    : QObject(parent), clock_(std::move(clock)), bus_(std::move(bus)),
      lastInputSeconds_(wholeSeconds(clock_->now())) {
    if (auto* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

std::optional<std::chrono::seconds> SessionIdleTime::idleFor() const {
    // The freedesktop screen saver answers in seconds; GNOME's idle monitor
    // in milliseconds.
    const auto& bus = bus_;
    if (bus.isConnected()) {
        // Asked directly with a short wait: no introspection, and a desktop
        // service that hangs never holds the window for long.
        const auto ask = [&](const char* service, const char* path, const char* interface,
                             const char* method) {
            return bus.call(
                QDBusMessage::createMethodCall(QLatin1String(service), QLatin1String(path),
                                               QLatin1String(interface), QLatin1String(method)),
                QDBus::Block, 1000);
        };
        const auto saver = ask("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                               "org.freedesktop.ScreenSaver", "GetSessionIdleTime");
        if (saver.type() == QDBusMessage::ReplyMessage && !saver.arguments().isEmpty())
            return std::chrono::seconds(saver.arguments().front().toUInt());
        const auto monitor =
            ask("org.gnome.Mutter.IdleMonitor", "/org/gnome/Mutter/IdleMonitor/Core",
                "org.gnome.Mutter.IdleMonitor", "GetIdletime");
        if (monitor.type() == QDBusMessage::ReplyMessage && !monitor.arguments().isEmpty())
            return std::chrono::duration_cast<std::chrono::seconds>(
                std::chrono::milliseconds(monitor.arguments().front().toULongLong()));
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
