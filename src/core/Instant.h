#pragma once

#include <chrono>

namespace rz {

// A point in time, UTC. Code below the application never reads the clock
// itself: operations that depend on time take an Instant as an argument.
using Instant = std::chrono::sys_time<std::chrono::nanoseconds>;

} // namespace rz
