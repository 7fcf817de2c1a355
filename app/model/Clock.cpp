#include "model/Clock.h"

#include <QByteArray>
#include <QTimeZone>

namespace rz {

LocalDate Clock::today() const {
    const auto instant = now();
    if (const auto day = calendar().day(instant))
        return *day;
    if (const auto day = LocalCalendar::utc().day(instant))
        return *day;
    return LocalDate::fromDayNumber(0);
}

Instant SystemClock::now() const {
    return std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
}

LocalCalendar SystemClock::calendar() const {
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    if (auto named = LocalCalendar::named(zone.toStdString()))
        return *named;
    return LocalCalendar::utc();
}

FixedClock::FixedClock(Instant now, LocalCalendar calendar)
    : now_(now), calendar_(std::move(calendar)) {}

Instant FixedClock::now() const {
    const std::lock_guard guard(lock_);
    return now_;
}

LocalCalendar FixedClock::calendar() const {
    const std::lock_guard guard(lock_);
    return calendar_;
}

void FixedClock::set(Instant now) {
    const std::lock_guard guard(lock_);
    now_ = now;
}

void FixedClock::advance(std::chrono::nanoseconds by) {
    const std::lock_guard guard(lock_);
    now_ += by;
}

} // namespace rz
