#pragma once

// How long the main thread goes without turning its event loop, as a user
// feels it: a 10 ms timer on the main thread notes how late each tick comes.
// A tick more than 50 ms late is a stall. The benchmarks run what they time
// from the event loop and keep turning it until the result is on screen, so
// work moved to the worker pool counts only for what it leaves on the main
// thread.

#include "Numbers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

namespace rz::bench_app {

class StallMeter {
public:
    static constexpr qint64 tick = 10;
    static constexpr qint64 stall = 50;

    StallMeter() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(static_cast<int>(tick));
        QObject::connect(&timer_, &QTimer::timeout, [this] { ticked(); });
    }

    void start() {
        longest_ = 0;
        stalls_ = 0;
        since_.start();
        timer_.start();
    }
    void stop() {
        ticked(); // what ran since the last tick counts too
        timer_.stop();
    }
    // Leaves out what the benchmark itself does meanwhile (grabbing a frame
    // to be sure it is drawn): the ticks are timed again afterwards.
    void pause() { ticked(); }
    void resume() { since_.restart(); }
    // The latest tick in milliseconds, and how many were stalls.
    qint64 longest() const { return longest_; }
    int stalls() const { return stalls_; }

    // Starts `action` from the event loop and turns the loop until `done`
    // holds; returns the milliseconds from the start until then. The meter
    // runs meanwhile.
    template <class Action, class Done>
    double time(Action action, Done done) {
        start();
        const auto started = std::chrono::steady_clock::now();
        bool begun = false;
        QTimer::singleShot(0, [&] {
            action();
            begun = true;
        });
        while (!begun || !done()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        const double elapsed =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                .count();
        stop();
        return elapsed;
    }

private:
    void ticked() {
        if (!since_.isValid()) {
            return;
        }
        const qint64 late = since_.restart() - tick;
        longest_ = std::max(longest_, late);
        if (late > stall) {
            ++stalls_;
        }
    }

    QTimer timer_;
    QElapsedTimer since_;
    qint64 longest_ = 0;
    int stalls_ = 0;
};

// Starts the peak resident size again from the present size, so a peak of
// the set-up (filling the store) is not taken for the screen's.
inline void resetPeakResident() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

} // namespace rz::bench_app
