#include "model/ContinuousDelays.h"

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <algorithm>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>
#include <utility>

namespace rz {
namespace {

// One boot-time timer, watched by the event loop of the thread that made it.
// The notifier owns the descriptor's lifetime: it closes it when it goes.
class BootTimePendingCall final : public PendingCall {
public:
    BootTimePendingCall(int descriptor, std::function<void()> call)
        : notifier_(new QSocketNotifier(descriptor, QSocketNotifier::Read)) {
        QObject::connect(notifier_, &QSocketNotifier::destroyed, [descriptor] {
            ::close(descriptor);
        });
        QObject::connect(notifier_, &QSocketNotifier::activated, notifier_,
                         [notifier = notifier_.data(), descriptor, call] {
                             std::uint64_t expirations = 0;
                             [[maybe_unused]] const auto read =
                                 ::read(descriptor, &expirations, sizeof expirations);
                             notifier->setEnabled(false);
                             notifier->deleteLater();
                             call();
                         });
    }
    ~BootTimePendingCall() override { cancel(); }

    void cancel() override {
        if (notifier_) {
            notifier_->setEnabled(false);
            notifier_->deleteLater();
            notifier_.clear();
        }
    }

private:
    QPointer<QSocketNotifier> notifier_;
};

} // namespace

std::unique_ptr<PendingCall> ContinuousDelayedCalls::after(std::chrono::milliseconds delay,
                                                           std::function<void()> call) {
    const int descriptor = ::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (descriptor < 0) {
        return QtDelayedCalls().after(delay, std::move(call));
    }
    // A zero time would disarm the timer: the shortest wait is a nanosecond.
    const auto wait = std::max(std::chrono::nanoseconds(delay), std::chrono::nanoseconds(1));
    const auto seconds = std::chrono::floor<std::chrono::seconds>(wait);
    itimerspec setting{};
    setting.it_value.tv_sec = static_cast<time_t>(seconds.count());
    setting.it_value.tv_nsec = static_cast<long>((wait - seconds).count());
    if (::timerfd_settime(descriptor, 0, &setting, nullptr) != 0) {
        ::close(descriptor);
        return QtDelayedCalls().after(delay, std::move(call));
    }
    return std::make_unique<BootTimePendingCall>(descriptor, std::move(call));
}

} // namespace rz
