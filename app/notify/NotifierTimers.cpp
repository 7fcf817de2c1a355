/*
 * Wakes work at a wall-clock moment and works out when the next morning run is due. An alarm
 * re-arms a single-shot timer until the clock reaches its moment, then queues the work on the
 * application's event loop. A flag shared with that queued call lets an alarm destroyed in the
 * meantime still cancel it.
 */
#include "notify/NotifierTimers.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>

namespace rz {

namespace {

constexpr auto notifierAlarmStep = std::chrono::minutes(1);

class QtNotifierAlarm final : public NotifierAlarm {
public:
    QtNotifierAlarm(std::shared_ptr<Clock> clock, Instant when, std::function<void()> then)
        : clock_(std::move(clock)), when_(when), then_(std::move(then)) {
        timer_.setSingleShot(true);
        *alive_ = true;
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { check(); });
        wait();
    }
    ~QtNotifierAlarm() override { *alive_ = false; }

private:
    void wait() {
        // Rounded up, so that a remainder below a millisecond does not become a zero wait that
        // fires too early. A moment already past is clamped to 0.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(when_ - clock_->now());
        timer_.start(std::clamp(left, std::chrono::milliseconds(0),
                                std::chrono::milliseconds(notifierAlarmStep)));
    }
    void check() {
        if (clock_->now() < when_) {
            wait();
            return;
        }
        // Run from the event loop, as the work may let this alarm go.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [alive = alive_, then = then_] {
                if (*alive)
                    then();
            },
            Qt::QueuedConnection);
    }

    std::shared_ptr<Clock> clock_;
    Instant when_;
    std::function<void()> then_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(false);
    QTimer timer_;
};

} // namespace

QtNotifierTimers::QtNotifierTimers(std::shared_ptr<Clock> clock) : clock_(std::move(clock)) {}

std::unique_ptr<NotifierAlarm> QtNotifierTimers::at(Instant when, std::function<void()> then) {
    return std::make_unique<QtNotifierAlarm>(clock_, when, std::move(then));
}

Instant nextMorning(Instant now, const LocalCalendar& calendar) {
    constexpr std::int64_t nine = 9 * 60;
    constexpr auto thirtySeconds = std::chrono::seconds(30);
    if (const auto today = calendar.day(now)) {
        for (const auto& day : {*today, today->addingDays(1), today->addingDays(2)}) {
            const auto at = calendar.at(day, nine);
            // At 09:00:10 today's 09:00:30 is still ahead; at exactly 09:00:30 the strict
            // comparison moves on to tomorrow, so a run never gets its own moment again.
            if (at && *at + thirtySeconds > now)
                return *at + thirtySeconds;
        }
    }
    return now + std::chrono::hours(24);
}

} // namespace rz
