#pragma once

#include "core/Instant.h"
#include "income/LocalCalendar.h"
#include "model/Clock.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

namespace rz {

// One pending wake-up; letting it go cancels it.
class NotifierAlarm {
public:
    virtual ~NotifierAlarm() = default;
};

// Runs work on the main thread once a moment of the wall clock has come. The
// notifier's morning run and the notices waiting for the end of quiet hours
// use them; tests hand in alarms they fire themselves.
class NotifierTimers {
public:
    virtual ~NotifierTimers() = default;
    // `then` runs once, at or soon after `when`, unless the returned alarm
    // is let go first.
    virtual std::unique_ptr<NotifierAlarm> at(Instant when, std::function<void()> then) = 0;
};

// Alarms on the event loop against a clock. The wait is taken in steps of at
// most a minute and the clock is read after each, so a computer that slept
// or a clock that was set still wakes at the right moment of the day.
class QtNotifierTimers final : public NotifierTimers {
public:
    explicit QtNotifierTimers(std::shared_ptr<Clock> clock);
    std::unique_ptr<NotifierAlarm> at(Instant when, std::function<void()> then) override;

private:
    std::shared_ptr<Clock> clock_;
};

// The moment of the morning run after `now`: the next 09:00:30 on the local
// clock of `calendar` (a day whose 09:00 the clock skips takes the first
// moment after the gap); a day later when the calendar cannot tell.
Instant nextMorning(Instant now, const LocalCalendar& calendar);

} // namespace rz
