#pragma once

#include "core/Instant.h"
#include "core/LocalDate.h"
#include "income/LocalCalendar.h"

#include <mutex>

namespace rz {

// Where the application model takes the current instant and the user's time
// zone from; nothing below the model reads the clock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Instant now() const = 0;
    // The user's current calendar and time zone.
    virtual LocalCalendar calendar() const = 0;

    // The current calendar day in the user's time zone.
    LocalDate today() const;
};

// The computer's clock and time zone.
class SystemClock final : public Clock {
public:
    Instant now() const override;
    LocalCalendar calendar() const override;
};

// A clock that shows what it is set to, for tests.
class FixedClock final : public Clock {
public:
    explicit FixedClock(Instant now, LocalCalendar calendar = LocalCalendar::utc());
    Instant now() const override;
    LocalCalendar calendar() const override;
    void set(Instant now);
    void advance(std::chrono::nanoseconds by);

private:
    mutable std::mutex lock_;
    Instant now_;
    LocalCalendar calendar_;
};

} // namespace rz
