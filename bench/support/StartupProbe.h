#pragma once

// What a started program tells the start-up benchmark: the time from the
// moment its parent started it to a drawn frame, and the most memory it has
// held resident, read the same way in the program and in the bare window.

#include "Numbers.h"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace rz::startup_probe {

using Clock = std::chrono::steady_clock;

// The parent's clock reading, in nanoseconds, passed on the command line:
// the steady clock is the same for every process of the machine.
inline Clock::time_point startedAt(const char* nanoseconds) {
    return Clock::time_point(std::chrono::nanoseconds(std::strtoll(nanoseconds, nullptr, 10)));
}

inline double millisecondsBetween(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

inline double millisecondsSince(Clock::time_point start) {
    return millisecondsBetween(start, Clock::now());
}

using bench_app::peakResidentMB;

// Turns the event loop until `window` has drawn a frame after `ready` said
// yes (at once when there is no condition); false after a minute. Without a
// condition, `drawnAt` gets the moment the first frame was swapped: work the
// window queued for after its first frame may run before the wait sees it.
inline bool waitForFrame(QQuickWindow& window, const std::function<bool()>& ready = {},
                         Clock::time_point* drawnAt = nullptr) {
    bool drawn = false;
    // Queued: with a threaded render loop the signal comes from its thread.
    // A frame still queued when the wait ends goes with its receiver.
    QObject receiver;
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &receiver, [&] { drawn = !ready || ready(); },
        Qt::QueuedConnection);
    std::atomic<Clock::rep> swapped{0};
    if (drawnAt && !ready) {
        QObject::connect(
            &window, &QQuickWindow::frameSwapped, &receiver,
            [&swapped] {
                Clock::rep none = 0;
                swapped.compare_exchange_strong(none, Clock::now().time_since_epoch().count());
            },
            Qt::DirectConnection);
    }
    const auto start = Clock::now();
    if (ready && ready()) {
        window.update();
    }
    while (!drawn && millisecondsSince(start) < 60'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        if (!drawn && ready && ready()) {
            window.update();
        }
    }
    if (drawn && drawnAt) {
        *drawnAt = swapped != 0 ? Clock::time_point(Clock::duration(swapped.load())) : Clock::now();
    }
    return drawn;
}

// The main thread's turns of its event loop, noted by a timer due every
// millisecond: the gap between two turns, less that millisecond, is a stretch
// the window could not answer in. Noted from its start to its stop; read for
// any span of time within.
class LoopTurns {
public:
    LoopTurns() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { turns_.push_back(Clock::now()); });
    }
    void start() {
        turns_.assign(1, Clock::now());
        timer_.start();
    }
    void stop() {
        turns_.push_back(Clock::now());
        timer_.stop();
    }
    // The longest stretch without a turn within [from, to], in milliseconds.
    double longestBetween(Clock::time_point from, Clock::time_point to) const {
        double longest = 0;
        for (std::size_t at = 1; at < turns_.size(); ++at) {
            const auto begin = std::max(turns_[at - 1], from);
            const auto end = std::min(turns_[at], to);
            if (end > begin) {
                longest = std::max(longest, millisecondsBetween(begin, end) - 1);
            }
        }
        return std::max(longest, 0.0);
    }

private:
    QTimer timer_;
    std::vector<Clock::time_point> turns_;
};

// The one line the parent reads.
inline void report(double frame, double data, double peak, double scrolled = 0, double stall = 0) {
    using bench_app::fixed;
    std::printf("frame %s data %s peak %s scrolled %s stall %s\n", fixed(frame, 3).c_str(),
                fixed(data, 3).c_str(), fixed(peak, 3).c_str(), fixed(scrolled, 3).c_str(),
                fixed(stall, 3).c_str());
    std::fflush(stdout);
}

} // namespace rz::startup_probe
