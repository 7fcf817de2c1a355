#pragma once

// What a started program tells the start-up benchmark: the time from the
// moment its parent started it to a drawn frame, and the most memory it has
// held resident, read the same way in the program and in the bare window.

#include <QCoreApplication>
#include <QQuickWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

namespace rz::startup_probe {

using Clock = std::chrono::steady_clock;

// The parent's clock reading, in nanoseconds, passed on the command line:
// the steady clock is the same for every process of the machine.
inline Clock::time_point startedAt(const char* nanoseconds) {
    return Clock::time_point(std::chrono::nanoseconds(std::strtoll(nanoseconds, nullptr, 10)));
}

inline double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The peak resident memory of this process so far, in MB.
inline double peakResidentMB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::strtod(line.c_str() + 6, nullptr) * 1024 / 1e6;
        }
    }
    return 0;
}

// Turns the event loop until `window` has drawn a frame after `ready` said
// yes (at once when there is no condition); false after a minute.
inline bool waitForFrame(QQuickWindow& window, const std::function<bool()>& ready = {}) {
    bool drawn = false;
    // Queued: with a threaded render loop the signal comes from its thread.
    // A frame still queued when the wait ends goes with its receiver.
    QObject receiver;
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &receiver, [&] { drawn = !ready || ready(); },
        Qt::QueuedConnection);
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
    return drawn;
}

// The one line the parent reads.
inline void report(double frame, double data, double peak, double scrolled = 0) {
    std::printf("frame %.3f data %.3f peak %.3f scrolled %.3f\n", frame, data, peak, scrolled);
    std::fflush(stdout);
}

} // namespace rz::startup_probe
