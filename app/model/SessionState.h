#pragma once

#include "core/Instant.h"

#include <QDBusConnection>
#include <QObject>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

namespace rz {

class Clock;

// Whether this computer draws mains power. The quiet store check waits for
// it, so that a laptop on battery is left alone.
class PowerSource {
public:
    virtual ~PowerSource() = default;
    // True on mains power, and whenever that cannot be told.
    virtual bool onMains() const = 0;
};

// How long the user has left this session alone.
class IdleTime {
public:
    virtual ~IdleTime() = default;
    // Time since the last keyboard or pointer input; absent when unknown.
    virtual std::optional<std::chrono::seconds> idleFor() const = 0;
};

// The kernel's view of the power supplies under `root`
// (/sys/class/power_supply): on battery only when a battery is present, no
// mains supply is online and a battery says it is discharging.
class SystemPowerSource final : public PowerSource {
public:
    explicit SystemPowerSource(std::filesystem::path root = "/sys/class/power_supply");
    bool onMains() const override;

private:
    std::filesystem::path root_;
};

// The session's idle time from the desktop's screen saver service over
// D-Bus; where no such service answers, the time since this application last
// saw input (it watches its own events for that). `bus` is the session bus
// to ask.
class SessionIdleTime final : public QObject, public IdleTime {
    Q_OBJECT
public:
    explicit SessionIdleTime(std::shared_ptr<Clock> clock,
                             QDBusConnection bus = QDBusConnection::sessionBus(),
                             QObject* parent = nullptr);
    std::optional<std::chrono::seconds> idleFor() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::shared_ptr<Clock> clock_;
    QDBusConnection bus_;
    std::atomic<std::int64_t> lastInputSeconds_;
};

} // namespace rz
