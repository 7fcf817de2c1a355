/*
 * Each mark reads the clock once, under the lock, so consecutive durations join without gaps or
 * overlaps.
 */
#include "intake/StageClock.h"

namespace rz {

void StageClock::mark(LogLiteral stage) {
    const std::lock_guard guard(lock_);
    const auto now = Clock::now();
    marks_.push_back(LogField::duration(stage, now - last_));
    last_ = now;
}

std::vector<LogField> StageClock::marks() const {
    const std::lock_guard guard(lock_);
    return marks_;
}

} // namespace rz
