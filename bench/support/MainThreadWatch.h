#pragma once

// What a screen's benchmark watches on the main thread while the screen
// reads: how late a 10 ms timer's ticks come (the stall meter the intake
// benchmark uses: a tick late by more than 50 ms is a stall the user feels),
// and the process's peak resident memory since the watch began.

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <string>

namespace rz::bench_app {

// The largest resident size the process has had since the last reset, in
// megabytes.
inline double peakResidentMB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) {
            return std::stod(line.substr(6)) / 1000.0;
        }
    }
    return 0;
}

// Starts the peak resident size again from the present size, so a peak of
// the set-up (filling the store) is not taken for the screen's.
inline void resetPeakResident() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

class StallMeter {
public:
    static constexpr int tick = 10;
    static constexpr int stallMs = 50;

    StallMeter() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(tick);
        QObject::connect(&timer_, &QTimer::timeout,
                         [this] { count(sinceTick_.restart() - tick); });
    }

    // Begins a new stretch of watching, forgetting the last.
    void start() {
        longest_ = 0;
        stalls_ = 0;
        sinceTick_.start();
        timer_.start();
    }
    // Ends the stretch; a stretch still running at the end counts too.
    void stop() {
        pause();
        timer_.stop();
    }
    // Leaves out what the benchmark itself does meanwhile (grabbing a
    // frame to be sure it is drawn): the ticks are timed again afterwards.
    void pause() { count(sinceTick_.elapsed() - tick); }
    void resume() { sinceTick_.restart(); }
    qint64 longest() const { return longest_; }
    int stalls() const { return stalls_; }

private:
    void count(qint64 late) {
        longest_ = std::max(longest_, late);
        if (late > stallMs) {
            ++stalls_;
        }
    }

    QTimer timer_;
    QElapsedTimer sinceTick_;
    qint64 longest_ = 0;
    int stalls_ = 0;
};

} // namespace rz::bench_app
