/*
 * Blocks the calling thread on one poll over two descriptors: a timerfd on CLOCK_BOOTTIME and an
 * eventfd that a stop request writes to, whichever is ready first. When a descriptor cannot be
 * made or the timer cannot be set, the wait falls back to short sleeps measured on the same clock.
 * The shared clock object has no fields; the descriptors of a wait belong to that call.
 */
#include "sources/ContinuousClock.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace rz {
namespace {

// A file descriptor closed with its owner.
class OwnedDescriptor {
public:
    explicit OwnedDescriptor(int descriptor) : descriptor_(descriptor) {}
    // A copy would close the same descriptor number twice, and by the second time the number may
    // belong to something else.
    OwnedDescriptor(const OwnedDescriptor&) = delete;
    OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
    ~OwnedDescriptor() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

class BootTimeClock : public ContinuousClock {
public:
    void wait(std::chrono::nanoseconds duration, std::stop_token stop) override {
        if (duration <= std::chrono::nanoseconds::zero() || stop.stop_requested()) {
            return;
        }
        const OwnedDescriptor timer(::timerfd_create(CLOCK_BOOTTIME, TFD_CLOEXEC));
        const OwnedDescriptor woken(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
        if (timer.get() < 0 || woken.get() < 0) {
            fallback(duration, stop);
            return;
        }
        // 1.5 s becomes tv_sec 1 and tv_nsec 500000000. The guard above keeps the setting above
        // zero, which matters because a zero it_value would disarm the timer and leave poll
        // waiting.
        const auto seconds = std::chrono::floor<std::chrono::seconds>(duration);
        itimerspec setting{};
        setting.it_value.tv_sec = static_cast<time_t>(seconds.count());
        setting.it_value.tv_nsec = static_cast<long>((duration - seconds).count());
        if (::timerfd_settime(timer.get(), 0, &setting, nullptr) != 0) {
            fallback(duration, stop);
            return;
        }
        // Declared after `woken`, so it is destroyed first, and its destructor waits for a
        // callback running on another thread; the write therefore cannot reach a closed
        // descriptor. A stop requested since the first check runs the callback right here.
        const std::stop_callback wake(stop, [&woken] {
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto written = ::write(woken.get(), &one, sizeof one);
        });
        pollfd watched[2] = {{timer.get(), POLLIN, 0}, {woken.get(), POLLIN, 0}};
        for (;;) {
            const int ready = ::poll(watched, 2, -1);
            if (ready > 0 || (ready < 0 && errno != EINTR)) {
                return;
            }
        }
    }

private:
    // Without a timer the wait still ends, in short steps of the boot-time
    // clock, so that a stop is seen within a tenth of a second.
    static void fallback(std::chrono::nanoseconds duration, const std::stop_token& stop) {
        timespec start{};
        ::clock_gettime(CLOCK_BOOTTIME, &start);
        const auto began =
            std::chrono::seconds(start.tv_sec) + std::chrono::nanoseconds(start.tv_nsec);
        for (;;) {
            timespec current{};
            ::clock_gettime(CLOCK_BOOTTIME, &current);
            const auto now =
                std::chrono::seconds(current.tv_sec) + std::chrono::nanoseconds(current.tv_nsec);
            // Measured from the start, so pauses that overrun do not add up.
            const auto left = duration - (now - began);
            if (left <= std::chrono::nanoseconds::zero() || stop.stop_requested()) {
                return;
            }
            const auto step =
                std::min<std::chrono::nanoseconds>(left, std::chrono::milliseconds(100));
            const timespec pause{0, static_cast<long>(step.count())};
            ::clock_nanosleep(CLOCK_BOOTTIME, 0, &pause, nullptr);
        }
    }
};

} // namespace

std::shared_ptr<ContinuousClock> ContinuousClock::boottime() {
    static const auto clock = std::make_shared<BootTimeClock>();
    return clock;
}

} // namespace rz
