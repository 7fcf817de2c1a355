#pragma once

#include <chrono>
#include <optional>

namespace rz {

// A point in time, UTC. Code below the application never reads the clock
// itself: operations that depend on time take an Instant as an argument.
using Instant = std::chrono::sys_time<std::chrono::nanoseconds>;

// The Instant of a time counted in a coarser unit (seconds, milliseconds), or
// none when it lies beyond what an Instant holds, about 292 years either side
// of 1970. A time read from outside can name any year, and converting it
// unchecked would overflow.
template <class Duration>
std::optional<Instant> instantWithinRange(std::chrono::sys_time<Duration> time) {
    constexpr auto earliest = std::chrono::ceil<Duration>(Instant::min());
    constexpr auto latest = std::chrono::floor<Duration>(Instant::max());
    if (time < earliest || time > latest) {
        return std::nullopt;
    }
    return std::chrono::time_point_cast<Instant::duration>(time);
}

} // namespace rz
