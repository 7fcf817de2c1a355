#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace rz::boot_time_timers {

// How many timers of this process run on the boot-time clock (the clock
// that keeps counting while the computer sleeps), as the kernel lists them
// for each open descriptor.
inline int count() {
    int timers = 0;
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fdinfo", failed)) {
        std::ifstream info(entry.path());
        for (std::string line; std::getline(info, line);) {
            // CLOCK_BOOTTIME is clock 7.
            if (line.rfind("clockid:", 0) == 0 && std::stoi(line.substr(8)) == 7) {
                ++timers;
            }
        }
    }
    return timers;
}

} // namespace rz::boot_time_timers
