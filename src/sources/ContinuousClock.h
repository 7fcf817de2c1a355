#pragma once

#include <chrono>
#include <memory>
#include <stop_token>

namespace rz {

// Waits measured on a clock that keeps counting while this computer sleeps,
// so that a wait set before a suspend ends on time after it, and changes of
// the wall clock neither shorten nor stretch it. Tests put a clock of their
// own in its place so that nothing really sleeps.
class ContinuousClock {
public:
    virtual ~ContinuousClock() = default;

    // Returns once `duration` has passed, or at once when `stop` is (or
    // becomes) requested; a stopped wait counts as finished. Never throws.
    virtual void wait(std::chrono::nanoseconds duration, std::stop_token stop) = 0;

    // The system's boot-time clock (CLOCK_BOOTTIME) through a timerfd. Any
    // thread may use it.
    static std::shared_ptr<ContinuousClock> boottime();
};

} // namespace rz
