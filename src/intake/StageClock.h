#pragma once

#include "core/LogField.h"

#include <chrono>
#include <mutex>
#include <vector>

namespace rz {

// The stage timer of one intake: each finished stage leaves one duration,
// named after the stage, for the intake's closing log line. A run may resume
// its stages on other threads; the lock keeps marking and reading safe.
class StageClock {
public:
    using Clock = std::chrono::steady_clock;

    StageClock() : start_(Clock::now()), last_(start_) {}

    Clock::time_point start() const { return start_; }

    // Records the time since the previous mark (or the start) under `stage`.
    void mark(LogLiteral stage);

    // The marks so far, in the order the stages ended.
    std::vector<LogField> marks() const;

private:
    const Clock::time_point start_;
    mutable std::mutex lock_;
    Clock::time_point last_;
    std::vector<LogField> marks_;
};

} // namespace rz
